#include <gtest/gtest.h>

#include <future>

#include "host/core/token_slot.h"
#include "host/net/http_client.h"
#include "host/net/root_store.h"
#include "host/net/tests/loopback_server.h"
#include "host/net/tests/run_sync.h"
#include "host/net/tests/tls_server.h"

namespace velk::net {
namespace {

using testing::closed_port;
using testing::fetch_now;
using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;

const ForwardSettings kSettings{.service = {"https://svc.example"},
                                .attempt_timeout = std::chrono::seconds(20)};

FetchArgs get(std::string url) { return FetchArgs{"GET", std::move(url), {}, {}}; }

TEST(VelkFetch, SendsTheServiceHeadersInOrderWithTheTrimmedToken) {
  LoopbackServer server([](const auto&) { return Reply{http_answer(200, "{}")}; });
  TokenSlot::instance().replace("old");
  auto result = fetch_now(FetchArgs{"GET", server.url("/api/x"), " \u00A0tok-1\n", {}}, kSettings);
  ASSERT_TRUE(result.ok()) << result.error().text;

  auto request = server.requests().at(0);
  EXPECT_EQ(request.request_line(), "GET /api/x HTTP/1.1");
  std::vector<std::string> lines = request.header_lines();
  std::vector<std::string> expected_tail = {
      "Content-Type: application/json", "Accept: application/json", "Origin: https://svc.example",
      "Referer: https://svc.example/communication", "Authorization: Bearer tok-1"};
  ASSERT_GE(lines.size(), expected_tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - expected_tail.size(), lines.end()),
            expected_tail);
  EXPECT_EQ(request.header("user-agent"), kUserAgent);
  bool has_length = true;
  request.header("content-length", &has_length);
  EXPECT_FALSE(has_length) << "a GET without body has no body";
  EXPECT_EQ(TokenSlot::instance().read(), "tok-1");
}

TEST(VelkFetch, BodyAndTokenVariants) {
  struct Case {
    const char* name;
    std::optional<std::string> token;
    std::optional<std::string> body;
    bool expect_authorization;
    const char* expect_length;  // nullptr: no Content-Length
  } cases[] = {
      {"blank token, empty body", " \t", "", false, "0"},
      {"no token, JSON body", std::nullopt, R"({"a":1})", false, "7"},
      {"token, no body", "t", std::nullopt, true, nullptr},
  };
  for (const auto& c : cases) {
    LoopbackServer server([](const auto&) { return Reply{http_answer(201, "")}; });
    TokenSlot::instance().replace("kept");
    auto result = fetch_now(FetchArgs{"POST", server.url("/p"), c.token, c.body}, kSettings);
    ASSERT_TRUE(result.ok()) << c.name;
    auto request = server.requests().at(0);
    bool found = false;
    request.header("authorization", &found);
    EXPECT_EQ(found, c.expect_authorization) << c.name;
    std::string length = request.header("content-length", &found);
    EXPECT_EQ(found, c.expect_length != nullptr) << c.name;
    if (c.expect_length) {
      EXPECT_EQ(length, c.expect_length) << c.name;
    }
    EXPECT_EQ(request.body, c.body.value_or("")) << c.name;
    EXPECT_EQ(TokenSlot::instance().read(), c.expect_authorization ? "t" : "kept") << c.name;
  }
}

TEST(VelkFetch, AnyStatusIsAnAnswerWithoutASecondAttempt) {
  struct Case {
    int status;
    std::string body;
    bool ok;
    std::string expected_body;
  } cases[] = {
      {204, "", true, ""},          {299, "x", true, "x"},
      {300, "many", false, "many"}, {401, R"({"detail":"no"})", false, R"({"detail":"no"})"},
      {500, "boom", false, "boom"}, {200, "a\xFF\xC3(b\xE2\x82", true, "a\uFFFD\uFFFD(b\uFFFD"},
  };
  for (const auto& c : cases) {
    LoopbackServer server([&](const auto&) { return Reply{http_answer(c.status, c.body)}; });
    auto result = fetch_now(get(server.url("/s")), kSettings);
    ASSERT_TRUE(result.ok()) << c.status;
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->ok, c.ok) << c.status;
    EXPECT_EQ(result->body, c.expected_body) << c.status;
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST(VelkFetch, ResultJsonKeepsTheMemberOrder) {
  EXPECT_EQ((HttpResult{404, false, "нет"}).to_json(), R"({"status":404,"ok":false,"body":"нет"})");
}

TEST(VelkFetch, MethodIsCheckedBeforeAnythingIsSentAndSentAsGiven) {
  LoopbackServer server([](const auto&) { return Reply{http_answer(200, "")}; });
  for (const char* method : {"", "G T", "GET\r\n", "PÖST"}) {
    auto result = fetch_now(FetchArgs{method, server.url("/m"), "secret", {}}, kSettings);
    ASSERT_FALSE(result.ok()) << method;
    EXPECT_EQ(result.error().text, "invalid method: invalid HTTP method");
  }
  EXPECT_EQ(server.connections(), 0);

  ASSERT_TRUE(fetch_now(FetchArgs{"get", server.url("/m"), {}, {}}, kSettings).ok());
  ASSERT_TRUE(fetch_now(FetchArgs{"PATCH", server.url("/m"), {}, "{}"}, kSettings).ok());
  auto requests = server.requests();
  EXPECT_EQ(requests.at(0).request_line(), "get /m HTTP/1.1");
  EXPECT_EQ(requests.at(1).request_line(), "PATCH /m HTTP/1.1");
}

TEST(VelkFetch, NoAnswerFromEitherClientIsANetworkErrorWithBothDescriptions) {
  std::string unreachable = "http://127.0.0.1:" + std::to_string(closed_port()) + "/x";
  for (const std::string& url : {unreachable, std::string("/api/relative"), std::string("::")}) {
    auto result = fetch_now(get(url), kSettings);
    ASSERT_FALSE(result.ok());
    const std::string& text = result.error().text;
    ASSERT_TRUE(text.starts_with("Ошибка сети: ")) << text;
    auto separator = text.find(" | direct: ");
    ASSERT_NE(separator, std::string::npos) << text;
    EXPECT_GT(separator, std::string("Ошибка сети: ").size()) << text;
    EXPECT_GT(text.size(), separator + std::string(" | direct: ").size()) << text;
  }
}

// A second attempt never doubles a write: it follows a failure that sent nothing, or a request
// that is safe to repeat.
TEST(VelkFetch, RetriesOnlyWhatCannotDoubleAWrite) {
  enum class First { kRefused, kHeld, kClosed };
  struct Case {
    const char* method;
    First first;
    bool retried;
  } cases[] = {
      {"POST", First::kRefused, true},   {"PATCH", First::kRefused, true},
      {"POST", First::kHeld, false},     {"PATCH", First::kHeld, false},
      {"POST", First::kClosed, false},   {"GET", First::kHeld, true},
      {"PUT", First::kHeld, true},       {"DELETE", First::kClosed, true},
  };
  ForwardSettings quick = kSettings;
  quick.attempt_timeout = std::chrono::milliseconds(500);
  for (const auto& c : cases) {
    std::string label = std::string(c.method) + " " + std::to_string(static_cast<int>(c.first));
    std::atomic<int> seen{0};
    LoopbackServer service([&](const auto&) {
      if (++seen > 1 || c.first == First::kRefused) return Reply{http_answer(200, "stored")};
      return c.first == First::kHeld ? Reply{{}, /*hold_open=*/true}
                                     : Reply{{}, false, /*close_without_answer=*/true};
    });
    // The first attempt goes through a proxy: one where nothing listens, or the service itself.
    std::string proxy = c.first == First::kRefused
                            ? "http://127.0.0.1:" + std::to_string(closed_port())
                            : service.origin();
    auto system = std::make_shared<HttpClient>(HttpClient::system(
        ProxyEnvironment{.all_proxy = proxy, .http_proxy = {}, .https_proxy = {}, .no_proxy = {}}));
    auto direct = std::make_shared<HttpClient>(HttpClient::direct());
    ClientPair clients{[system]() -> const HttpClient& { return *system; },
                       [direct]() -> const HttpClient& { return *direct; }};

    auto result = fetch_now(FetchArgs{c.method, service.url("/w"), {}, "{}"}, quick, clients);
    if (c.retried) {
      ASSERT_TRUE(result.ok()) << label << ": " << result.error().text;
      EXPECT_EQ(result->body, "stored") << label;
      continue;
    }
    ASSERT_FALSE(result.ok()) << label;
    const std::string& text = result.error().text;
    EXPECT_TRUE(text.starts_with("Ошибка сети: ")) << label << ": " << text;
    EXPECT_TRUE(text.ends_with(" | direct: " + std::string(kNotRetried))) << label << ": " << text;
    EXPECT_GT(text.size(), std::string("Ошибка сети:  | direct: ").size() + kNotRetried.size())
        << label << ": the first attempt's description";
    EXPECT_EQ(service.requests().size(), 1u) << label;
  }
}

TEST(VelkFetch, RedirectsAreFollowedUpToTen) {
  LoopbackServer server([](const testing::ReceivedRequest& request) {
    if (request.request_line().starts_with("GET /hop HTTP"))
      return Reply{http_answer(302, "", {"Location: /done"})};
    if (request.request_line().starts_with("GET /done")) return Reply{http_answer(200, "arrived")};
    return Reply{http_answer(302, "", {"Location: /loop"})};
  });
  auto followed = fetch_now(get(server.url("/hop")), kSettings);
  ASSERT_TRUE(followed.ok());
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->body, "arrived");

  auto looped = fetch_now(get(server.url("/loop")), kSettings);
  ASSERT_FALSE(looped.ok());
  EXPECT_TRUE(looped.error().text.starts_with("Ошибка сети: ")) << looped.error().text;
  EXPECT_NE(looped.error().text.find("redirect"), std::string::npos) << looped.error().text;
}

TEST(VelkFetch, ABodyThatStallsIsAReadErrorWithinTheAttemptTimeout) {
  LoopbackServer server([](const auto&) {
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", /*hold_open=*/true};
  });
  ForwardSettings quick = kSettings;
  quick.attempt_timeout = std::chrono::milliseconds(300);
  auto result = fetch_now(FetchArgs{"GET", server.url("/slow"), "secret-token", {}}, quick);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().text.starts_with("Ошибка чтения ответа: ")) << result.error().text;
  EXPECT_EQ(result.error().text.find("secret-token"), std::string::npos);
  EXPECT_EQ(server.requests().size(), 1u) << "no attempt follows an answer";
}

TEST(VelkFetch, ServerCertificatesAreCheckedAgainstTheBuiltInRoots) {
  EXPECT_GT(builtin_root_count(), 100) << "the public root list is built in";
  testing::TlsServer server;
  auto result = fetch_now(get(server.url("/")), kSettings);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().text.starts_with("Ошибка сети: ")) << result.error().text;
  EXPECT_NE(result.error().text.find("certificate"), std::string::npos) << result.error().text;
}

TEST(HttpClients, SystemClientReadsUpperCaseProxyVariablesOnce) {
  setenv("HTTP_PROXY", "http://upper:1", 1);
  setenv("https_proxy", "http://lower:2", 1);
  setenv("HTTPS_PROXY", "http://upper:3", 1);
  setenv("NO_PROXY", "example.org", 1);
  ProxyEnvironment proxies = ProxyEnvironment::from_process();
  unsetenv("HTTP_PROXY");
  unsetenv("https_proxy");
  unsetenv("HTTPS_PROXY");
  unsetenv("NO_PROXY");
  EXPECT_EQ(proxies.proxy_for("http://a/"), "http://upper:1");
  EXPECT_EQ(proxies.proxy_for("https://a/"), "http://lower:2");
  EXPECT_EQ(proxies.no_proxy, "example.org");
}

TEST(HttpClients, AProxyThatRefusesFallsBackToTheDirectClient) {
  LoopbackServer refusing_proxy([](const auto&) { return Reply{{}, false, true}; });
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "direct")}; });
  ProxyEnvironment proxies{
      .all_proxy = {}, .http_proxy = refusing_proxy.origin(), .https_proxy = {}, .no_proxy = {}};
  auto system = std::make_shared<HttpClient>(HttpClient::system(proxies));
  auto direct = std::make_shared<HttpClient>(HttpClient::direct());
  ClientPair clients{[system]() -> const HttpClient& { return *system; },
                     [direct]() -> const HttpClient& { return *direct; }};

  auto result = fetch_now(get(service.url("/via")), kSettings, clients);
  ASSERT_TRUE(result.ok()) << result.error().text;
  EXPECT_EQ(result->body, "direct");
  ASSERT_EQ(refusing_proxy.requests().size(), 1u);
  EXPECT_EQ(refusing_proxy.requests()[0].request_line(),
            "GET " + service.url("/via") + " HTTP/1.1");
  EXPECT_EQ(service.requests().size(), 1u);
}

TEST(VelkFetch, SlowTransfersDoNotHoldUpOthers) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer slow([released](const auto&) {
    released.wait();
    return Reply{http_answer(200, "slow")};
  });
  LoopbackServer fast([](const auto&) { return Reply{http_answer(200, "fast")}; });

  constexpr int kSlow = 200;
  std::atomic<int> slow_done{0};
  std::promise<void> all_slow_done;
  for (int i = 0; i < kSlow; ++i)
    forward_request(curl_loop(), ClientPair::process_wide(), kSettings, get(slow.url("/s")),
                    [&](Result<HttpResult> result) {
                      EXPECT_TRUE(result.ok());
                      if (++slow_done == kSlow) all_slow_done.set_value();
                    });
  auto result = fetch_now(get(fast.url("/f")), kSettings);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->body, "fast");
  EXPECT_EQ(slow_done.load(), 0);
  release.set_value();
  all_slow_done.get_future().wait();
}

}  // namespace
}  // namespace velk::net
