#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/net/multipart_form.h"
#include "host/net/outgoing_request.h"

namespace velk::net {

// The content of a one-part form, read while the form is sent. Calls come from the transfer.
class FormContent {
 public:
  virtual ~FormContent() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `capacity` next bytes into `out`: their count (more than 0), or CURL_READFUNC_PAUSE /
  // CURL_READFUNC_ABORT (failed, or ended early).
  virtual std::size_t take(char* out, std::size_t capacity) = 0;
  // Back to the first byte; false when what went cannot come again.
  virtual bool rewind() = 0;
};

// The one-part form of multipart_form.h around a content read while it is sent. A form whose
// content cannot start from its first byte fails at once rather than send part of it.
class FormBody : public BodySource {
 public:
  FormBody(FormFrame frame, std::shared_ptr<FormContent> content)
      : frame_(std::move(frame)), content_(std::move(content)), startable_(content_->rewind()) {}

  std::uint64_t size() const override;
  std::size_t read(char* out, std::size_t capacity) override;
  bool rewind() override;

 private:
  std::size_t copy_frame(const std::string& part, std::uint64_t from, char* out,
                         std::size_t capacity);

  FormFrame frame_;
  std::shared_ptr<FormContent> content_;
  bool startable_;
  std::uint64_t offset_ = 0;
};

}  // namespace velk::net
