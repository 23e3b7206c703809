// Uploads as multipart forms and the served bytes: members only, ranges, limits, cleanup.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

// Builds a multipart body with a single part named file, framed by the fixed boundary B0undary
// that upload names in its Content-Type header.
std::string form(const std::string& filename, const std::string& type, const std::string& bytes) {
  return "--B0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
         "\"\r\nContent-Type: " + type + "\r\n\r\n" + bytes + "\r\n--B0undary--\r\n";
}

class DevserverAttachments : public ::testing::Test {
 protected:
  // Each test gets fresh users and a group whose only member is the owner, so the outsider is
  // never a member.
  void SetUp() override {
    owner = server.new_user("uploader");
    outsider = server.new_user("stranger");
    chat = server.new_conversation("group", {owner});
    token = server.sign_in(owner);
  }
  HttpAnswer upload(const std::string& filename, const std::string& type,
                    const std::string& bytes) {
    return http_request(server.port(), "POST", "/v2/comm/v1/conversations/" + chat + "/attachments",
                        form(filename, type, bytes), token,
                        {{"Content-Type", "multipart/form-data; boundary=B0undary"}});
  }
  // Counts the entries in the server's attachment folder, so tests can check that files appear on
  // upload and disappear on refusal or deletion.
  size_t stored_files() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(server.service().attachments_dir))
      ++count;
    return count;
  }

  TestServer& server = TestServer::shared();
  std::string owner, outsider, chat, token;
};

TEST_F(DevserverAttachments, UploadedBytesAreServedWholeOrInRangesToMembersOnly) {
  std::string bytes;
  // 1000 bytes cycling through the values 0 to 250, so each checked range holds content that
  // differs from its neighbours.
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i % 251));
  auto uploaded = upload("clip.mp4", "video/mp4", bytes);
  ASSERT_EQ(uploaded.status, 201u) << uploaded.body;
  auto record = uploaded.data();
  EXPECT_EQ(record["filename"], "clip.mp4");
  EXPECT_EQ(record["media_type"], "video/mp4");
  EXPECT_EQ(record["size"], 1000);
  EXPECT_EQ(record["no_download"], false);
  const std::string url = record["url"];

  auto whole = http_request(server.port(), "GET", url, "", token);
  EXPECT_EQ(whole.status, 200u);
  EXPECT_EQ(whole.body, bytes);
  EXPECT_EQ(whole.header("content-type"), "video/mp4");
  EXPECT_EQ(whole.header("accept-ranges"), "bytes");

  struct Case {
    const char* range;
    unsigned status;
    const char* content_range;
    size_t first, length;
  };
  const Case cases[] = {
      {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
      {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-4", 206, "bytes 996-999/1000", 996, 4},
      {"bytes=1000-", 416, "bytes */1000", 0, 0},
  };
  for (const auto& c : cases) {
    auto part = http_request(server.port(), "GET", url, "", token, {{"Range", c.range}});
    EXPECT_EQ(part.status, c.status) << c.range;
    EXPECT_EQ(part.header("content-range"), c.content_range) << c.range;
    if (c.status == 206) {
      EXPECT_EQ(part.body, bytes.substr(c.first, c.length)) << c.range;
    }
  }
  // A non-member gets 403, a request with no token gets 401, and an unknown id gets 404.
  EXPECT_EQ(http_request(server.port(), "GET", url, "", server.sign_in(outsider)).status, 403u);
  EXPECT_EQ(http_request(server.port(), "GET", url).status, 401u);
  EXPECT_EQ(http_request(server.port(), "GET", "/v2/comm/v1/attachments/999999", "", token).status,
            404u);
}

TEST_F(DevserverAttachments, SentWithAMessageAndRemovedWithIt) {
  const size_t before = stored_files();
  const std::string first = upload("a.png", "image/png", "PNGDATA").data()["id"];
  // This upload gives an empty media type; once sent, it is reported as text/plain.
  const std::string second = upload("notes.txt", "", "text").data()["id"];
  EXPECT_EQ(stored_files(), before + 2);
  const std::string messages = "/v2/comm/v1/conversations/" + chat + "/messages";
  // A message may have an empty body when it carries attachments.
  auto sent =
      server.call("POST", messages, {{"body", ""}, {"attachment_ids", {first, second}}}, token);
  ASSERT_EQ(sent.status, 201u) << sent.body;
  auto attachments = sent.data()["attachments"];
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[1]["media_type"], "text/plain");
  // An id that is already attached to a message cannot be sent again and is refused with 400.
  EXPECT_EQ(
      server.call("POST", messages, {{"body", "again"}, {"attachment_ids", {first}}}, token).status,
      400u)
      << "an attachment goes into one message";

  // Deleting the message removes both stored files and the attachment record, so the download
  // turns into 404.
  ASSERT_EQ(
      server.call("DELETE", messages + "/" + sent.data()["id"].get<std::string>(), nullptr, token)
          .status,
      200u);
  EXPECT_EQ(stored_files(), before);
  EXPECT_EQ(
      http_request(server.port(), "GET", "/v2/comm/v1/attachments/" + first, "", token).status,
      404u);
}

TEST_F(DevserverAttachments, AFileNameThatIsNotUtf8KeepsTheConversationReadable) {
  // The filename contains two bytes that are not valid UTF-8. Listing still succeeds, and each bad
  // byte comes back as U+FFFD.
  const std::string id = upload("bad\xff\xfe.txt", "text/plain", "x").data()["id"];
  ASSERT_EQ(server
                .call("POST", "/v2/comm/v1/conversations/" + chat + "/messages",
                      {{"body", ""}, {"attachment_ids", {id}}}, token)
                .status,
            201u);
  auto listed =
      server.call("GET", "/v2/comm/v1/conversations/" + chat + "/messages", nullptr, token);
  ASSERT_EQ(listed.status, 200u) << listed.body;
  EXPECT_EQ(listed.data()[0]["attachments"][0]["filename"], "bad\uFFFD\uFFFD.txt");
}

TEST_F(DevserverAttachments, RefusedUploadsStoreNothing) {
  const size_t before = stored_files();
  // One byte over kUploadLimit is refused with 413 and a detail naming the limit.
  auto too_big =
      upload("big.bin", "application/octet-stream", std::string(TestServer::kUploadLimit + 1, 'x'));
  EXPECT_EQ(too_big.status, 413u);
  EXPECT_EQ(too_big.data()["detail"], "File is larger than the upload limit of 65536 bytes");
  // Three times the limit is refused the same way, and a JSON body is not a form, so it gets 400;
  // none of these leaves a file behind.
  auto far_too_big = upload("huge.bin", "application/octet-stream",
                            std::string(TestServer::kUploadLimit * 3, 'x'));
  EXPECT_EQ(far_too_big.status, 413u);
  auto not_a_form = server.call("POST", "/v2/comm/v1/conversations/" + chat + "/attachments",
                                {{"file", "x"}}, token);
  EXPECT_EQ(not_a_form.status, 400u);
  EXPECT_EQ(stored_files(), before);
}

}  // namespace
}  // namespace velk::devserver::testing
