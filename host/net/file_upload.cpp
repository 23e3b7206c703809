#include "host/net/file_upload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/net/form_body.h"
#include "host/net/multipart_form.h"
#include "host/net/upload_request.h"

namespace velk::net {
namespace {

std::string system_error_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A regular file, open while it is sent.
class OpenFile {
 public:
  // Refuses what is no longer a regular file (a replaced path may name a directory, a device or
  // a pipe, which would never end or block the opening).
  static Result<std::shared_ptr<OpenFile>> open(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Error{system_error_text("the file cannot be opened")};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return Error{"the chosen file is not a regular file any more"};
    }
    return std::shared_ptr<OpenFile>(new OpenFile(fd, static_cast<std::uint64_t>(info.st_size)));
  }

  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }

 private:
  OpenFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

// What the attempts of one upload share. All but `cancelled` is used on the curl loop's strand.
struct UploadState {
  std::shared_ptr<OpenFile> file;
  UploadProgressReport progress;
  std::atomic<bool> cancelled{false};
  std::string failure;  // why the content stopped, when it did
  int reported_percent = -1;

  void report(std::uint64_t sent) {
    if (!progress || file->size() == 0) return;
    auto percent = static_cast<int>(sent * 100 / file->size());
    if (percent == reported_percent) return;
    reported_percent = percent;
    progress(sent, file->size());
  }
};

// The file read from its start at each attempt.
class FileContent : public FormContent {
 public:
  explicit FileContent(std::shared_ptr<UploadState> state) : state_(std::move(state)) {}

  std::uint64_t size() const override { return state_->file->size(); }

  std::size_t take(char* out, std::size_t capacity) override {
    if (state_->cancelled) return fail("cancelled");
    ssize_t count;
    do {
      count = ::pread(state_->file->fd(), out, capacity, static_cast<off_t>(offset_));
    } while (count < 0 && errno == EINTR);
    if (count < 0) return fail(system_error_text("the file cannot be read"));
    if (count == 0) return fail("the file got shorter while it was sent");
    offset_ += static_cast<std::uint64_t>(count);
    state_->report(offset_);
    return static_cast<std::size_t>(count);
  }

  bool rewind() override {
    offset_ = 0;
    return true;
  }

 private:
  std::size_t fail(std::string why) {
    state_->failure = std::move(why);
    return CURL_READFUNC_ABORT;
  }

  std::shared_ptr<UploadState> state_;
  std::uint64_t offset_ = 0;
};

class FileUploadRun : public RunningFileUpload, public std::enable_shared_from_this<FileUploadRun> {
 public:
  FileUploadRun(CurlLoop& loop, std::function<void(Result<HttpResult>)> done)
      : loop_(loop), done_(std::move(done)) {}

  // On the strand.
  void start(ClientPair clients, const UploadSettings& settings, FileUpload upload,
             UploadProgressReport progress) {
    auto file = OpenFile::open(upload.file.path);
    if (!file) return settle(Error{"Ошибка загрузки файла: " + file.error().text});
    state_->file = std::move(*file);
    state_->progress = std::move(progress);
    auto build = [settings, upload = std::move(upload), state = state_] {
      std::string boundary = new_form_boundary();
      OutgoingRequest request = form_request(settings, upload.url, upload.token, boundary);
      request.body_source = std::make_shared<FormBody>(
          single_file_form_frame(boundary, upload.file.name, upload.file.mime_type),
          std::make_shared<FileContent>(state));
      return request;
    };
    exchange_ =
        fetch_answer(loop_, std::move(clients), std::move(build),
                     [self = shared_from_this()](AnswerOutcome outcome) {
                       self->settle(upload_answer(std::move(outcome), self->state_->failure));
                     });
  }

  void cancel() override {
    state_->cancelled = true;
    boost::asio::post(loop_.strand(), [self = shared_from_this()] {
      if (!self->done_) return;
      if (self->exchange_) self->exchange_->cancel();
      self->settle(Error{"Ошибка загрузки файла: cancelled"});
    });
  }

 private:
  // The first answer is the only one. The exchange, which holds this run, goes after the
  // callback it may be in; the progress report, which its caller may have tied to this run, goes
  // at once.
  void settle(Result<HttpResult> answer) {
    if (!done_) return;
    boost::asio::post(loop_.strand(), [exchange = std::move(exchange_)] {});
    state_->progress = nullptr;
    std::exchange(done_, nullptr)(std::move(answer));
  }

  CurlLoop& loop_;
  std::function<void(Result<HttpResult>)> done_;
  std::shared_ptr<UploadState> state_ = std::make_shared<UploadState>();
  std::shared_ptr<Exchange> exchange_;
};

}  // namespace

std::shared_ptr<RunningFileUpload> upload_chosen_file(
    CurlLoop& loop, ClientPair clients, const UploadSettings& settings, FileUpload upload,
    UploadProgressReport progress, std::function<void(Result<HttpResult>)> done) {
  auto run = std::make_shared<FileUploadRun>(loop, std::move(done));
  boost::asio::post(
      loop.strand(), [run, clients = std::move(clients), settings, upload = std::move(upload),
                      progress = std::move(progress)]() mutable {
        run->start(std::move(clients), settings, std::move(upload), std::move(progress));
      });
  return run;
}

}  // namespace velk::net
