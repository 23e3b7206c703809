#include "host/shell/credentials/commands.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/bridge/call_args.h"
#include "host/core/task_runtime.h"
#include "host/shell/backend/credential_store.h"

namespace velk::credentials {
namespace {

constexpr const char* kStoreErrorPrefix = "Ошибка хранилища учётных данных: ";
// The entry the page reads first at start-up: the stored session.
constexpr const char* kSessionEntry = "velk_messenger_session_v1";

// One strand for every store operation: they run one at a time, in the order the page called
// them, so a write followed at once by a remove of the same entry leaves it removed.
boost::asio::strand<boost::asio::io_context::executor_type>& store_strand() {
  static auto strand = boost::asio::make_strand(task_runtime());
  return strand;
}

// An entry read before the page asked for it, kept for the page's first read of it. Touched on
// the store strand only; a write or removal of the entry drops it.
struct ReadAhead {
  std::string name;
  Result<std::optional<std::string>> found;
};

std::optional<ReadAhead>& read_ahead() {
  static std::optional<ReadAhead> ahead;
  return ahead;
}

Result<std::optional<std::string>> read_entry(const std::string& name) {
  auto& ahead = read_ahead();
  if (!ahead || ahead->name != name) return read_secret(name);
  auto found = std::move(ahead->found);
  ahead.reset();
  return found;
}

void forget_read_ahead(const std::string& name) {
  if (read_ahead() && read_ahead()->name == name) read_ahead().reset();
}

template <typename Operation>
void run_in_store(ReplyPtr reply, Operation operation) {
  boost::asio::post(store_strand(),
                    [reply = std::move(reply), operation = std::move(operation)]() mutable {
                      operation(*reply);
                    });
}

void reject_store_error(Reply& reply, const Error& error) {
  reply.reject(std::string(kStoreErrorPrefix) + error.text);
}

void write_command(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, "credentials_write");
  if (!args) return reply->reject(args.error().text);
  auto name = args->required_string("name");
  if (!name) return reply->reject(name.error().text);
  auto value = args->required_string("value");
  if (!value) return reply->reject(value.error().text);
  run_in_store(std::move(reply), [name = *name, value = *value](Reply& reply) {
    forget_read_ahead(name);
    auto written = write_secret(name, value);
    if (!written) return reject_store_error(reply, written.error());
    reply.resolve("null");
  });
}

void read_command(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, "credentials_read");
  if (!args) return reply->reject(args.error().text);
  auto name = args->required_string("name");
  if (!name) return reply->reject(name.error().text);
  run_in_store(std::move(reply), [name = *name](Reply& reply) {
    auto found = read_entry(name);
    if (!found) return reject_store_error(reply, found.error());
    reply.resolve(found->has_value() ? nlohmann::json(**found).dump() : "null");
  });
}

void remove_command(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, "credentials_remove");
  if (!args) return reply->reject(args.error().text);
  auto name = args->required_string("name");
  if (!name) return reply->reject(name.error().text);
  run_in_store(std::move(reply), [name = *name](Reply& reply) {
    forget_read_ahead(name);
    auto removed = remove_secret(name);
    if (!removed) return reject_store_error(reply, removed.error());
    reply.resolve("null");
  });
}

}  // namespace

void register_commands(velk::CommandTable& table) {
  table.add("credentials_write", write_command);
  table.add("credentials_read", read_command);
  table.add("credentials_remove", remove_command);
}

void open_store_in_background() {
  connect_in_background();
  // The page asks for the session as soon as its script runs; the store's answer is then here.
  boost::asio::post(store_strand(), [] {
    read_ahead() = ReadAhead{kSessionEntry, read_secret(kSessionEntry)};
  });
}

}  // namespace velk::credentials
