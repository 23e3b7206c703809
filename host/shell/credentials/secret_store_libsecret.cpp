// Secret Service backend of the credential store, through libsecret.
#include <libsecret/secret.h>

#include <memory>

#include "host/shell/backend/credential_store.h"

namespace velk::credentials {
namespace {

constexpr const char* kNameAttribute = "name";

const SecretSchema* velk_schema() {
  static const SecretSchema schema = {"org.velk.Messenger.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {kNameAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Owns a GError and turns it into the error text of one failed operation.
struct ErrorSlot {
  GError* error = nullptr;
  ~ErrorSlot() {
    if (error) g_error_free(error);
  }
  Error take() const { return Error{error && error->message ? error->message : "unknown error"}; }
};

struct SecretFree {
  void operator()(gchar* secret) const { secret_password_free(secret); }
};

}  // namespace

Result<void> write_secret(std::string_view name, std::string_view value) {
  const std::string name_text(name);
  const std::string value_text(value);
  const std::string label = "VELK Messenger: " + name_text;
  ErrorSlot slot;
  gboolean stored = secret_password_store_sync(
      velk_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value_text.c_str(), nullptr,
      &slot.error, kNameAttribute, name_text.c_str(), nullptr);
  if (!stored) return slot.take();
  return {};
}

Result<std::optional<std::string>> read_secret(std::string_view name) {
  const std::string name_text(name);
  ErrorSlot slot;
  std::unique_ptr<gchar, SecretFree> secret(secret_password_lookup_sync(
      velk_schema(), nullptr, &slot.error, kNameAttribute, name_text.c_str(), nullptr));
  if (slot.error) return slot.take();
  if (!secret) return std::optional<std::string>{};
  return std::optional<std::string>{std::string(secret.get())};
}

Result<void> remove_secret(std::string_view name) {
  const std::string name_text(name);
  ErrorSlot slot;
  secret_password_clear_sync(velk_schema(), nullptr, &slot.error, kNameAttribute, name_text.c_str(),
                             nullptr);
  if (slot.error) return slot.take();
  return {};
}

void connect_in_background() {
  // A lookup that finds nothing sets up all a real one needs: the service, which libsecret then
  // shares with the blocking calls on the task runtime, its session and the search path. The
  // client names every entry it keeps, so this finds nothing and reads no secret.
  secret_password_lookup(
      velk_schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        secret_password_free(secret_password_lookup_finish(result, &error));
        g_clear_error(&error);
      },
      nullptr, kNameAttribute, "", nullptr);
}

}  // namespace velk::credentials
