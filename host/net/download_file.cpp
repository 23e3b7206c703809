#include "host/net/download_file.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <memory>

#include "host/core/task_runtime.h"
#include "host/core/token_slot.h"
#include "host/net/partial_file.h"
#include "host/net/safe_file_name.h"

namespace velk::net {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr const char* kFailure = "Не удалось сохранить файл: ";
// Body bytes held in memory before the transfer waits for the disk.
constexpr std::size_t kBufferBytes = 1024 * 1024;

using Done = std::function<void(Result<std::filesystem::path>)>;

// One download: the transfer's callbacks on the curl loop's strand, the file's writes on the
// task runtime, one write at a time. The strand owns every member except `file_` and
// `writing_buffer_`, which belong to the write under way (or to the strand when none is).
class FileDownload : public std::enable_shared_from_this<FileDownload> {
 public:
  FileDownload(CurlLoop& loop, DownloadSettings settings, PartialFile file,
               std::function<void(DownloadProgress)> progress, Done done)
      : loop_(loop),
        settings_(std::move(settings)),
        file_(std::move(file)),
        progress_(std::move(progress)),
        done_(std::move(done)) {}

  void start(ClientPair clients, std::string url, std::string token);

 private:
  void on_head(const ResponseHead& head);
  bool on_body(std::string_view chunk);
  void on_finished(const TransferEnd& end);
  void write_pending();
  void on_written(Result<void> written);
  void fail(std::string reason);
  void settle_when_idle();
  void report_progress(bool now);

  CurlLoop& loop_;
  DownloadSettings settings_;
  PartialFile file_;
  std::function<void(DownloadProgress)> progress_;
  Done done_;

  std::shared_ptr<Exchange> exchange_;
  std::string pending_;
  std::string writing_buffer_;
  bool writing_ = false;
  bool paused_ = false;
  bool body_ended_ = false;
  std::optional<std::string> failure_;
  bool settled_ = false;
  DownloadProgress counted_;
  Clock::time_point last_report_{};
};

void FileDownload::start(ClientPair clients, std::string url, std::string token) {
  auto build = [settings = settings_, url = std::move(url), token = std::move(token)] {
    OutgoingRequest request;
    request.url = url;
    request.stall_limit = settings.stall_limit;
    request.headers = {settings.service.origin_header(), settings.service.referer_header()};
    if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
    return request;
  };
  auto self = shared_from_this();
  ExchangeEvents events{
      .on_head = [self](const ResponseHead& head) { self->on_head(head); },
      .on_body = [self](std::string_view chunk) { return self->on_body(chunk); },
      .on_unanswered =
          [self](std::string system_failure, std::string direct_failure) {
            self->fail("ошибка сети: " + system_failure + " | direct: " + direct_failure);
          },
      .on_finished = [self](TransferEnd end) { self->on_finished(end); },
  };
  asio::dispatch(loop_.strand(), [self, clients = std::move(clients), build = std::move(build),
                                  events = std::move(events)]() mutable {
    auto exchange =
        Exchange::start(self->loop_, std::move(clients), std::move(build), std::move(events));
    if (!self->failure_) self->exchange_ = std::move(exchange);
  });
}

void FileDownload::on_head(const ResponseHead& head) {
  if (head.status < 200 || head.status > 299)
    return fail("сервис ответил HTTP " + std::to_string(head.status));
  if (const std::string* length = head.find("content-length")) {
    try {
      counted_.total = std::stoull(*length);
    } catch (const std::exception&) {
    }
  }
  report_progress(true);
}

bool FileDownload::on_body(std::string_view chunk) {
  if (failure_) return true;  // being cancelled: the rest is dropped
  if (pending_.size() >= kBufferBytes) {
    paused_ = true;
    return false;  // the same bytes come again on resume
  }
  pending_.append(chunk);
  counted_.received += chunk.size();
  report_progress(false);
  if (!writing_) write_pending();
  return true;
}

void FileDownload::on_finished(const TransferEnd& end) {
  exchange_.reset();
  if (!end.ok) return fail("соединение прервано: " + end.description);
  body_ended_ = true;
  settle_when_idle();
}

void FileDownload::write_pending() {
  writing_ = true;
  writing_buffer_.swap(pending_);
  pending_.clear();
  asio::post(task_runtime(), [self = shared_from_this()] {
    Result<void> written = self->file_.write(self->writing_buffer_);
    asio::post(self->loop_.strand(), [self, written = std::move(written)]() mutable {
      self->on_written(std::move(written));
    });
  });
}

void FileDownload::on_written(Result<void> written) {
  writing_ = false;
  if (!written) fail(written.error().text);
  if (failure_) return settle_when_idle();
  if (!pending_.empty()) write_pending();
  // Resuming may hand over the held bytes at once, so the next write is already under way.
  if (paused_ && exchange_) {
    paused_ = false;
    exchange_->resume();
  }
  settle_when_idle();
}

// curl may not be re-entered from its callbacks: the transfer is cancelled right after.
void FileDownload::fail(std::string reason) {
  if (failure_) return;
  failure_ = kFailure + reason;
  asio::post(loop_.strand(), [self = shared_from_this()] {
    if (self->exchange_) self->exchange_->cancel();
    self->exchange_.reset();
    self->settle_when_idle();
  });
}

void FileDownload::settle_when_idle() {
  if (settled_ || writing_ || !(failure_ || (body_ended_ && pending_.empty()))) return;
  settled_ = true;
  if (!failure_) report_progress(true);
  asio::post(task_runtime(), [self = shared_from_this()] {
    if (self->failure_) {
      self->file_.discard();
      return self->done_(Error{*self->failure_});
    }
    auto saved = self->file_.commit();
    if (!saved) return self->done_(Error{kFailure + saved.error().text});
    self->done_(std::move(*saved));
  });
}

void FileDownload::report_progress(bool now) {
  Clock::time_point time = Clock::now();
  if (!now && time - last_report_ < settings_.progress_interval) return;
  last_report_ = time;
  if (progress_) progress_(counted_);
}

}  // namespace

void download_file(CurlLoop& loop, ClientPair clients, const DownloadSettings& settings,
                   DownloadArgs args, std::filesystem::path folder,
                   std::function<void(DownloadProgress)> progress, Done done) {
  // The token goes only to the service.
  if (!args.url.starts_with(settings.service.prefix()))
    return done(Error{std::string(kFailure) + "адрес не на сервисе"});
  std::string token = TokenSlot::instance().read();
  asio::post(task_runtime(), [&loop, clients = std::move(clients), settings, args = std::move(args),
                              folder = std::move(folder), progress = std::move(progress),
                              done = std::move(done), token = std::move(token)]() mutable {
    auto file = PartialFile::create(folder, safe_file_name(args.filename));
    if (!file) return done(Error{kFailure + file.error().text});
    auto download = std::make_shared<FileDownload>(loop, settings, std::move(*file),
                                                   std::move(progress), std::move(done));
    download->start(std::move(clients), std::move(args.url), std::move(token));
  });
}

}  // namespace velk::net
