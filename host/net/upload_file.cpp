#include "host/net/upload_file.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <memory>

#include "host/core/unicode_trim.h"
#include "host/net/answer_fetch.h"
#include "host/net/multipart_form.h"

namespace velk::net {
namespace {

// The request without its body: the body goes in as `Content-Type` says, with `boundary`.
OutgoingRequest form_request(const UploadSettings& settings, const std::string& url,
                             const std::optional<std::string>& token, const std::string& boundary) {
  OutgoingRequest request{
      .method = "POST",
      .url = url,
      .headers = {settings.service.origin_header(), settings.service.referer_header(),
                  "Content-Type: multipart/form-data; boundary=" + boundary},
      .body = std::nullopt,
      .stall_limit = settings.stall_limit,
  };
  if (token) {
    std::string trimmed = trim_unicode_whitespace(*token);
    if (!trimmed.empty()) request.headers.push_back("Authorization: Bearer " + trimmed);
  }
  return request;
}

OutgoingRequest build_request(const UploadSettings& settings, const UploadArgs& args) {
  std::string boundary = new_form_boundary();
  OutgoingRequest request = form_request(settings, args.url, args.token, boundary);
  request.body = single_file_form(boundary, args.filename, args.mime_type, args.bytes);
  return request;
}

// The one-part form around the content of a pipe. The content can be sent only once, so a
// resend is possible only before any of it went.
class FormBody : public BodySource {
 public:
  FormBody(FormFrame frame, std::shared_ptr<BodyPipe> pipe)
      : frame_(std::move(frame)), pipe_(std::move(pipe)), startable_(pipe_->taken() == 0) {}

  std::uint64_t size() const override {
    return frame_.head.size() + pipe_->size() + frame_.tail.size();
  }

  std::size_t read(char* out, std::size_t capacity) override {
    if (!startable_) return CURL_READFUNC_ABORT;
    if (offset_ < frame_.head.size()) return copy_frame(frame_.head, offset_, out, capacity);
    std::uint64_t content_end = frame_.head.size() + pipe_->size();
    if (offset_ < content_end) {
      long count = pipe_->take(out, capacity);
      if (count == BodyPipe::kPause) return CURL_READFUNC_PAUSE;
      if (count <= 0) return CURL_READFUNC_ABORT;  // failed, or ended early
      offset_ += static_cast<std::size_t>(count);
      return static_cast<std::size_t>(count);
    }
    return copy_frame(frame_.tail, offset_ - content_end, out, capacity);
  }

  bool rewind() override {
    if (pipe_->taken() != 0) return false;
    offset_ = 0;
    return true;
  }

 private:
  std::size_t copy_frame(const std::string& part, std::uint64_t from, char* out,
                         std::size_t capacity) {
    std::size_t count = std::min<std::uint64_t>(capacity, part.size() - from);
    part.copy(out, count, from);
    offset_ += count;
    return count;
  }

  FormFrame frame_;
  std::shared_ptr<BodyPipe> pipe_;
  bool startable_;
  std::uint64_t offset_ = 0;
};

// Only the direct attempt's description is reported; without a direct attempt, the first one's.
std::string upload_failure(const Unanswered& failure) {
  if (failure.direct_failure == kNotRetried)
    return failure.system_failure + " | direct: " + failure.direct_failure;
  return failure.direct_failure;
}

std::function<void(AnswerOutcome)> settle_upload(std::function<void(Result<HttpResult>)> done,
                                                 std::shared_ptr<BodyPipe> pipe = nullptr) {
  return [done = std::move(done), pipe = std::move(pipe)](AnswerOutcome outcome) {
    if (pipe) pipe->abandon();
    if (auto* result = std::get_if<HttpResult>(&outcome)) return done(std::move(*result));
    std::string why = pipe ? pipe->failure() : std::string();
    if (auto* failure = std::get_if<Unanswered>(&outcome))
      return done(
          Error{"Ошибка загрузки файла: " + (why.empty() ? upload_failure(*failure) : why)});
    done(Error{"Ошибка чтения ответа: " + std::get<ReadFailed>(outcome).description});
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
        single_file_form_frame(boundary, upload.filename, upload.mime_type), pipe);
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
