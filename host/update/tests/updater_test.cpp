#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/core/bounded_json.h"
#include "host/update/base64.h"
#include "host/update/commands.h"
#include "host/update/minisign_signature.h"
#include "host/update/program_replacement.h"
#include "host/update/release_comment.h"
#include "loopback_http_server.h"

namespace velk::update {
namespace {

using nlohmann::json;
using testing::LoopbackHttpServer;

constexpr char kManifestPath[] = "/releases/messenger-latest.json";

class WaitingReply : public Reply {
 public:
  void resolve(std::string result_json) override { done_.set_value("ok:" + result_json); }
  void reject(std::string text) override { done_.set_value("err:" + text); }
  std::string wait() { return done_.get_future().get(); }

 private:
  std::promise<std::string> done_;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_program(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), 0755);
}

// A signing key, the stand-in service on loopback, and a copy of "the program" in a temporary
// folder that an installed update replaces.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("velk-updater-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    program_ = {folder_ / "velk-messenger",
                {(folder_ / "velk-messenger").string(), "--flag", "a b"}};
    write_program(program_.path, "#!/bin/sh\necho old\n");
    // The new program reports that it ran, with which arguments.
    new_program_ = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/started\"\n";

    UpdaterConfig config{{server_.url(kManifestPath)},
                         minisign::encode_public_key(signer_.public_key),
                         "0.1.0",
                         Target{"linux-x86_64", std::nullopt},
                         [this] { return install_kind_; }};
    auto installer = [this](std::string_view bytes) {
      Handover handover{[this] { note_before_start(); }, [this] { took_back_ = true; }};
      return replace_program_and_restart(bytes, program_, handover);
    };
    auto updater = std::make_shared<Updater>(config, service_http_get(), installer);
    register_commands(
        table_,
        [this](std::uint32_t channel, std::string message) {
          std::lock_guard lock(events_mutex_);
          events_.push_back(std::to_string(channel) + ":" +
                            json::parse(message)["event"].get<std::string>());
        },
        updater);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // What the new program finds when it starts: its own file, and no copy of it running.
  void note_before_start() {
    before_start_ = {slurp(program_.path) == new_program_,
                     std::filesystem::exists(folder_ / "started")};
  }

  std::string call(const char* command, const json& args) {
    auto reply = std::make_shared<WaitingReply>();
    (*table_.find(command))(args.dump(), reply);
    return reply->wait();
  }

  // The new program's signature file, base64-encoded, with `trusted_comment`.
  std::string signature_for(const std::string& trusted_comment,
                            const minisign::SecretKey& key) const {
    return minisign::base64_encode(minisign::sign(new_program_, key, trusted_comment));
  }

  // Publishes `version` for `platform`, signed with `key` as a release of that version; the file
  // served is `served`.
  void publish(const std::string& version, const std::string& platform,
               const minisign::SecretKey& key, const std::string& served,
               std::optional<std::string> signature_base64 = std::nullopt) {
    std::string signature =
        signature_for(release_comment(*parse_version(version), "linux-x86_64"), key);
    json manifest = {{"version", version},
                     {"notes", "Новое"},
                     {"pub_date", "2026-12-01T10:00:00Z"},
                     {"platforms",
                      {{platform,
                        {{"url", server_.url("/releases/velk")},
                         {"signature", signature_base64.value_or(signature)}}}}}};
    server_.serve(kManifestPath, {200, manifest.dump()});
    server_.serve("/releases/velk", {200, served});
  }

  // Runs a check that must find an update; returns its handle.
  std::uint32_t checked_rid() {
    std::string answer = call("plugin:updater|check", json::object());
    EXPECT_TRUE(answer.starts_with("ok:{")) << answer;
    return json::parse(answer.substr(3))["rid"];
  }

  bool new_program_started() {
    for (int i = 0; i < 200 && !std::filesystem::exists(folder_ / "started"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return slurp(folder_ / "started") == "--flag|a b|";
  }

  minisign::KeyPair signer_ = minisign::generate_key_pair();
  LoopbackHttpServer server_;
  std::filesystem::path folder_;
  RunningProgram program_;
  std::string new_program_;
  InstallKind install_kind_ = InstallKind::self_contained;
  struct {
    bool replaced = false;
    bool started = false;
  } before_start_;
  bool took_back_ = false;
  CommandTable table_;
  std::mutex events_mutex_;
  std::vector<std::string> events_;
};

TEST_F(UpdaterTest, CheckOffersOnlyNewerReleasesForThisPlatform) {
  publish("v0.2.0", "linux-x86_64", signer_.secret_key, new_program_);
  json offer = json::parse(call("plugin:updater|check", json::object()).substr(3));
  EXPECT_EQ(offer["version"], "0.2.0");
  EXPECT_EQ(offer["currentVersion"], "0.1.0");
  EXPECT_EQ(offer["body"], "Новое");
  EXPECT_EQ(offer["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(offer["rawJson"]["version"], "v0.2.0");
  EXPECT_EQ(offer["packageManaged"], false);
  EXPECT_TRUE(offer["rid"].is_number_unsigned());

  struct Case {
    LoopbackHttpServer::Answer answer;
    std::string expected;
  } cases[] = {
      {{200, R"({"version":"0.1.0","url":"U","signature":"S"})"}, "ok:null"},
      {{200, R"({"version":"0.0.9","url":"U","signature":"S"})"}, "ok:null"},
      {{204, ""}, "ok:null"},
      {{200, "not json"}, "err:Could not fetch a valid release JSON from the remote"},
      {{500, R"({"version":"0.2.0","url":"U","signature":"S"})"},
       "err:Could not fetch a valid release JSON from the remote"},
      {{200, R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"U","signature":"S"}}})"},
       "err:the platform `linux-x86_64` was not found in the response `platforms` object"},
  };
  for (const auto& c : cases) {
    server_.serve(kManifestPath, c.answer);
    EXPECT_EQ(call("plugin:updater|check", json::object()), c.expected) << c.answer.body;
  }
}

TEST_F(UpdaterTest, ManifestNestedTooDeepIsRefusedWithoutHarm) {
  auto with_extra = [](int depth) {  // the manifest object counts too
    return R"({"version":"0.2.0","url":"U","signature":"S","extra":)" +
           std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  server_.serve(kManifestPath, {200, with_extra(kMaxJsonDepth)});
  std::string offer = call("plugin:updater|check", json::object());
  ASSERT_TRUE(offer.starts_with("ok:{")) << offer.substr(0, 200);
  EXPECT_EQ(json::parse(offer.substr(3))["rawJson"], json::parse(with_extra(kMaxJsonDepth)));

  for (const std::string& deep : {with_extra(kMaxJsonDepth + 1), std::string(10000, '['),
                                  "{\"version\":\"0.2.0\",\"extra\":" + std::string(100000, '[')}) {
    server_.serve(kManifestPath, {200, deep});
    EXPECT_EQ(call("plugin:updater|check", json::object()),
              "err:Could not fetch a valid release JSON from the remote")
        << deep.substr(0, 80);
  }
}

TEST(UpdaterCheck, EndsWithItsErrorWhenTheServerNeverAnswers) {
  // Listening is enough: the kernel completes each connection, and nothing ever reads or answers.
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::address_v4::loopback(), 0});
  UpdaterConfig config{
      .endpoints = {"http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) +
                    kManifestPath},
      .pubkey = "",
      .current_version = "0.1.0",
      .target = Target{"linux-x86_64", std::nullopt},
      .install_kind = {},
      .manifest_timeout = std::chrono::milliseconds(300),
  };
  auto updater = std::make_shared<Updater>(config, service_http_get(), [](std::string_view) {
    return Result<void>(Error{"not installed in this test"});
  });
  auto check = std::make_shared<std::promise<Result<json>>>();
  std::thread([updater, check] { check->set_value(updater->check()); }).detach();
  auto checked = check->get_future();
  ASSERT_EQ(checked.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "the check never ended";
  auto result = checked.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text, kInvalidReleaseJson);
}

TEST_F(UpdaterTest, VerifiedUpdateReplacesTheProgramAndStartsIt) {
  publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_);
  std::uint32_t rid = checked_rid();
  EXPECT_EQ(call("plugin:updater|download_and_install", {{"onEvent", 7}, {"rid", rid}}), "ok:null");
  EXPECT_EQ(slurp(program_.path), new_program_);
  EXPECT_TRUE(new_program_started());
  // The running program lets go of its single-instance name between the two.
  EXPECT_TRUE(before_start_.replaced);
  EXPECT_FALSE(before_start_.started);
  EXPECT_FALSE(took_back_);
  std::lock_guard lock(events_mutex_);
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_.front(), "7:Started");
  EXPECT_EQ(events_[1], "7:Progress");
  EXPECT_EQ(events_.back(), "7:Finished");
}

TEST_F(UpdaterTest, AProgramThatCannotStartLeavesThisCopyHoldingItsName) {
  new_program_ = "#!/nonexistent/velk-interpreter\n";
  publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_);
  std::uint32_t rid = checked_rid();
  std::string answer = call("plugin:updater|download_and_install", {{"onEvent", 7}, {"rid", rid}});
  EXPECT_TRUE(answer.starts_with("err:")) << answer;
  EXPECT_NE(answer.find("could not start the new program"), std::string::npos) << answer;
  EXPECT_TRUE(before_start_.replaced);
  EXPECT_TRUE(took_back_);
}

TEST_F(UpdaterTest, UnverifiedDownloadsAreNeverInstalled) {
  minisign::KeyPair stranger = minisign::generate_key_pair();
  struct Case {
    const char* name;
    std::function<void()> publish_release;
    std::string expected;
  } cases[] = {
      {"tampered file",
       [&] { publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_ + "#"); },
       "err:The signature verification failed"},
      {"other key", [&] { publish("0.2.0", "linux-x86_64", stranger.secret_key, new_program_); },
       "err:The signature was created with a different key than the one provided"},
      {"bad base64",
       [&] { publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_, "%%%"); },
       "err:The signature could not be decoded: the signature is not valid base64"},
      {"older build announced as newer",
       [&] {
         publish("0.3.0", "linux-x86_64", signer_.secret_key, new_program_,
                 signature_for("velk-messenger 0.2.0 linux-x86_64", signer_.secret_key));
       },
       "err:the signed release is version 0.2.0, not the announced 0.3.0"},
      {"trusted comment rewritten to the announced version",
       [&] {
         std::string file =
             minisign::sign(new_program_, signer_.secret_key, "velk-messenger 0.2.0 linux-x86_64");
         file.replace(file.find("0.2.0"), 5, "0.3.0");
         publish("0.3.0", "linux-x86_64", signer_.secret_key, new_program_,
                 minisign::base64_encode(file));
       },
       "err:The signature verification failed"},
      {"signature that names no release",
       [&] {
         publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_,
                 signature_for("timestamp:1\tfile:velk", signer_.secret_key));
       },
       "err:the signature does not name a release of this program (trusted comment "
       "`timestamp:1\tfile:velk`)"},
  };
  for (const auto& c : cases) {
    c.publish_release();
    std::uint32_t rid = checked_rid();
    EXPECT_EQ(call("plugin:updater|download_and_install", {{"onEvent", 1}, {"rid", rid}}),
              c.expected)
        << c.name;
    EXPECT_EQ(call("plugin:updater|download", {{"onEvent", 1}, {"rid", rid}}), c.expected)
        << c.name;
    EXPECT_EQ(slurp(program_.path), "#!/bin/sh\necho old\n") << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "started"));
}

TEST_F(UpdaterTest, PackageManagedInstallOffersButNeverReplacesItsProgram) {
  install_kind_ = InstallKind::package_managed;
  publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_);
  std::string answer = call("plugin:updater|check", json::object());
  ASSERT_TRUE(answer.starts_with("ok:{")) << answer;
  json offer = json::parse(answer.substr(3));
  EXPECT_EQ(offer["version"], "0.2.0");
  EXPECT_EQ(offer["packageManaged"], true);
  std::uint32_t rid = offer["rid"];

  const std::string refused = std::string("err:") + kPackageManaged;
  EXPECT_EQ(call("plugin:updater|download_and_install", {{"onEvent", 1}, {"rid", rid}}), refused);
  EXPECT_EQ(call("plugin:updater|download", {{"onEvent", 1}, {"rid", rid}}), refused);
  EXPECT_EQ(slurp(program_.path), "#!/bin/sh\necho old\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "started"));
  std::lock_guard lock(events_mutex_);
  EXPECT_TRUE(events_.empty());  // nothing was downloaded
}

TEST_F(UpdaterTest, DownloadInstallAndCloseHandles) {
  publish("0.2.0", "linux-x86_64", signer_.secret_key, new_program_);
  std::uint32_t rid = checked_rid();
  std::string bytes_answer = call("plugin:updater|download", {{"onEvent", 2}, {"rid", rid}});
  ASSERT_TRUE(bytes_answer.starts_with("ok:")) << bytes_answer;
  std::uint32_t bytes_rid = json::parse(bytes_answer.substr(3));
  EXPECT_NE(bytes_rid, rid);
  EXPECT_EQ(call("plugin:updater|install", {{"updateRid", bytes_rid}, {"bytesRid", rid}}),
            "err:resource id " + std::to_string(bytes_rid) + " is invalid");
  EXPECT_EQ(call("plugin:updater|install", {{"updateRid", rid}, {"bytesRid", bytes_rid}}),
            "ok:null");
  EXPECT_TRUE(new_program_started());

  EXPECT_EQ(call("plugin:resources|close", {{"rid", bytes_rid}}), "ok:null");
  EXPECT_EQ(call("plugin:resources|close", {{"rid", bytes_rid}}),
            "err:resource id " + std::to_string(bytes_rid) + " is invalid");
  EXPECT_EQ(call("plugin:updater|download_and_install", {{"onEvent", 1}, {"rid", bytes_rid}}),
            "err:resource id " + std::to_string(bytes_rid) + " is invalid");
}

TEST_F(UpdaterTest, RejectsUndecodableArguments) {
  EXPECT_EQ(call("plugin:updater|download", {{"onEvent", 1}}),
            "err:invalid args `rid` for command `plugin:updater|download`: missing field `rid`");
  EXPECT_EQ(call("plugin:resources|close", {{"rid", "1"}}),
            "err:invalid args `rid` for command `plugin:resources|close`: invalid type: string "
            "\"1\", expected u32");
}

}  // namespace
}  // namespace velk::update
