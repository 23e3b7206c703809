#include "host/cache/commands.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/bridge/call_args.h"
#include "host/cache/page_cache.h"
#include "host/core/task_runtime.h"

namespace velk::cache {
namespace {

constexpr const char* kCacheErrorPrefix = "Ошибка кэша: ";

using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

// The cache and the one strand that touches it.
struct CacheOwner {
  explicit CacheOwner(std::filesystem::path file)
      : cache(std::move(file), kCacheCapBytes), strand(boost::asio::make_strand(task_runtime())) {}
  PageCache cache;
  Strand strand;
};

template <typename Operation>
void run_in_cache(const std::shared_ptr<CacheOwner>& owner, ReplyPtr reply, Operation operation) {
  boost::asio::post(owner->strand,
                    [owner, reply = std::move(reply), operation = std::move(operation)]() mutable {
                      operation(owner->cache, *reply);
                    });
}

void reject_cache_error(Reply& reply, const Error& error) {
  reply.reject(std::string(kCacheErrorPrefix) + error.text);
}

Result<std::vector<std::string>> read_names(const CallArgs& args) {
  auto names = FieldReader(args.object()).required("names");
  if (!names) return Error{args.invalid("names", names.error().text)};
  if (!(*names)->is_array())
    return Error{args.invalid("names", invalid_type(**names, "a sequence"))};
  std::vector<std::string> read;
  for (const auto& name : **names) {
    if (!name.is_string()) return Error{args.invalid("names", invalid_type(name, "a string"))};
    read.push_back(name.get<std::string>());
  }
  return read;
}

Result<std::vector<Change>> read_changes(const CallArgs& args) {
  auto entries = args.required_object("entries");
  if (!entries) return entries.error();
  std::vector<Change> changes;
  for (const auto& [name, text] : (*entries)->items()) {
    if (text.is_null())
      changes.push_back({name, std::nullopt});
    else if (text.is_string())
      changes.push_back({name, text.get<std::string>()});
    else
      return Error{args.invalid("entries", invalid_type(text, "a string or null"))};
  }
  return changes;
}

void read_command(const std::shared_ptr<CacheOwner>& owner, std::string_view json, ReplyPtr reply) {
  auto args = CallArgs::parse(json, "cache_read");
  if (!args) return reply->reject(args.error().text);
  auto names = read_names(*args);
  if (!names) return reply->reject(names.error().text);
  run_in_cache(owner, std::move(reply), [names = *names](PageCache& cache, Reply& reply) {
    auto found = nlohmann::json::object();
    for (const auto& name : names) {
      auto text = cache.read(name);
      if (!text) return reject_cache_error(reply, text.error());
      found[name] = *text ? nlohmann::json(**text) : nlohmann::json(nullptr);
    }
    reply.resolve(found.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  });
}

void write_command(const std::shared_ptr<CacheOwner>& owner, std::string_view json,
                   ReplyPtr reply) {
  auto args = CallArgs::parse(json, "cache_write");
  if (!args) return reply->reject(args.error().text);
  auto changes = read_changes(*args);
  if (!changes) return reply->reject(changes.error().text);
  run_in_cache(owner, std::move(reply), [changes = *changes](PageCache& cache, Reply& reply) {
    auto written = cache.write(changes);
    if (!written) return reject_cache_error(reply, written.error());
    reply.resolve("null");
  });
}

void clear_command(const std::shared_ptr<CacheOwner>& owner, std::string_view json,
                   ReplyPtr reply) {
  auto args = CallArgs::parse(json, "cache_clear");
  if (!args) return reply->reject(args.error().text);
  run_in_cache(owner, std::move(reply), [](PageCache& cache, Reply& reply) {
    auto cleared = cache.clear();
    if (!cleared) return reject_cache_error(reply, cleared.error());
    reply.resolve("null");
  });
}

}  // namespace

void register_commands(CommandTable& table, std::filesystem::path file) {
  auto owner = std::make_shared<CacheOwner>(std::move(file));
  boost::asio::post(owner->strand, [owner] { owner->cache.read_ahead(kStartEntry); });
  table.add("cache_read", [owner](std::string_view json, ReplyPtr reply) {
    read_command(owner, json, std::move(reply));
  });
  table.add("cache_write", [owner](std::string_view json, ReplyPtr reply) {
    write_command(owner, json, std::move(reply));
  });
  table.add("cache_clear", [owner](std::string_view json, ReplyPtr reply) {
    clear_command(owner, json, std::move(reply));
  });
}

}  // namespace velk::cache
