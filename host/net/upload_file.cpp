#include "host/net/upload_file.h"

#include <curl/curl.h>

#include <boost/asio/post.hpp>
#include <memory>

#include "host/net/answer_fetch.h"
#include "host/net/form_body.h"
#include "host/net/multipart_form.h"
#include "host/net/upload_request.h"

namespace velk::net {
namespace {

OutgoingRequest build_request(const UploadSettings& settings, const UploadArgs& args) {
  std::string boundary = new_form_boundary();
  OutgoingRequest request = form_request(settings, args.url, args.token, boundary);
  request.body = single_file_form(boundary, args.filename, args.mime_type, args.bytes);
  return request;
}

// A pipe's content can be sent only once: a resend is possible only before any of it went.
class PipeContent : public FormContent {
 public:
  explicit PipeContent(std::shared_ptr<BodyPipe> pipe) : pipe_(std::move(pipe)) {}

  std::uint64_t size() const override { return pipe_->size(); }

  std::size_t take(char* out, std::size_t capacity) override {
    long count = pipe_->take(out, capacity);
    if (count == BodyPipe::kPause) return CURL_READFUNC_PAUSE;
    if (count <= 0) return CURL_READFUNC_ABORT;  // failed, or ended early
    return static_cast<std::size_t>(count);
  }

  bool rewind() override { return pipe_->taken() == 0; }

 private:
  std::shared_ptr<BodyPipe> pipe_;
};

std::function<void(AnswerOutcome)> settle_upload(std::function<void(Result<HttpResult>)> done,
                                                 std::shared_ptr<BodyPipe> pipe = nullptr) {
  return [done = std::move(done), pipe = std::move(pipe)](AnswerOutcome outcome) {
    if (pipe) pipe->abandon();
    done(upload_answer(std::move(outcome), pipe ? pipe->failure() : std::string()));
  };
}

}  // namespace

void upload_file(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                 UploadArgs args, std::function<void(Result<HttpResult>)> done) {
  auto shared_args = std::make_shared<const UploadArgs>(std::move(args));
  auto build = [settings, shared_args] { return build_request(settings, *shared_args); };
  fetch_answer(loop, std::move(clients), std::move(build), settle_upload(std::move(done)));
}

void upload_stream(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                   StreamedUpload upload, std::shared_ptr<BodyPipe> pipe,
                   std::function<void(Result<HttpResult>)> done) {
  auto build = [settings, upload = std::move(upload), pipe] {
    std::string boundary = new_form_boundary();
    OutgoingRequest request = form_request(settings, upload.url, upload.token, boundary);
    request.body_source = std::make_shared<FormBody>(
        single_file_form_frame(boundary, upload.filename, upload.mime_type),
        std::make_shared<PipeContent>(pipe));
    return request;
  };
  auto exchange = fetch_answer(loop, std::move(clients), std::move(build),
                               settle_upload(std::move(done), pipe));
  pipe->set_on_data([&loop, weak = std::weak_ptr<Exchange>(exchange)] {
    boost::asio::post(loop.strand(), [weak] {
      if (auto exchange = weak.lock()) exchange->resume();
    });
  });
}

}  // namespace velk::net
