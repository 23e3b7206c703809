// Previews of outside videos. No outside network: the thumbnail and title are made up from the
// provider and the video's id, the same every time.
#include <cstdio>
#include <regex>

#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

// id is compared with the request's provider text, name appears in titles and error messages, and
// media_id is the pattern an id must fully match.
struct Provider {
  const char* id;
  const char* name;
  std::regex media_id;
};

const std::vector<Provider>& providers() {
  // Built once, on the first call. Examples that match: a rutube id of exactly 32 hex digits, a vk
  // id such as "-123_456", and an instagram id of 1 to 100 letters, digits, '_' or '-'.
  static const std::vector<Provider> list = {
      {"rutube", "RUTUBE", std::regex("^[0-9a-fA-F]{32}$")},
      {"vk", "VK Видео", std::regex("^-?[0-9]+_[0-9]+$")},
      {"instagram", "Instagram", std::regex("^[A-Za-z0-9_-]{1,100}$")},
  };
  return list;
}

const Provider& checked_provider(const std::string& provider, const std::string& media_id) {
  for (const auto& known : providers()) {
    // Exact, case-sensitive comparison, so "VK" is not taken as "vk".
    if (provider != known.id) continue;
    if (!std::regex_match(media_id, known.media_id)) {
      // A known provider with a badly shaped id is a 400 that names that provider.
      fail(400, std::string("Field `media_id` is no ") + known.name + " video id");
    }
    return known;
  }
  // Reached only when no entry's id equals the provider text.
  fail(400, "Field `provider` must be one of: rutube, vk, instagram");
}

std::uint32_t fnv1a(const std::string& text) {
  // 32-bit FNV-1a with its standard offset basis and prime. The same text always gives the same
  // hash, so a video's title number and thumbnail colour never change.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

Reply preview(Service&, Call& call) {
  const json body = body_object(call);
  const std::string provider = required_text(body, "provider");
  const std::string media_id = required_text(body, "media_id");
  const Provider& known = checked_provider(provider, media_id);
  char number[16];
  // Both parts are hashed together, so the same id under two providers gives different numbers.
  // The number is zero-padded to four digits: a hash whose remainder is 42 gives "0042", and one
  // ending in 4567 gives "4567".
  std::snprintf(number, sizeof number, "%04u", fnv1a(provider + ":" + media_id) % 10000);
  // The URL leads to the thumbnail route below. Provider and id have already passed the pattern
  // check.
  return Reply::json({{"thumbnail_url",
                       "/v2/comm/external-media/thumbnails/" + provider + "/" + media_id + ".svg"},
                      {"title", std::string(known.name) + ": видео №" + number}});
}

// A 16:9 picture in a colour taken from the id, with a play mark.
Reply thumbnail(Service&, Call& call) {
  // The second path piece still carries its ".svg" ending here.
  const std::string& provider = call.params[0];
  std::string media_id = call.params[1];
  const std::string suffix = ".svg";
  // A name of ".svg" alone, or any name without that ending, is a 404.
  if (media_id.size() <= suffix.size() ||
      media_id.compare(media_id.size() - suffix.size(), suffix.size(), suffix) != 0) {
    fail(404, "Not found");
  }
  media_id.resize(media_id.size() - suffix.size());
  try {
    // The 400 that checked_provider raises is turned into 404, so a bad provider or id looks like
    // a missing file.
    checked_provider(provider, media_id);
  } catch (const ApiError&) {
    fail(404, "Not found");
  }
  char svg[512];
  // The hue is the same hash taken modulo 360, so it runs from 0 to 359 and stays fixed for a
  // given video.
  std::snprintf(
      svg, sizeof svg,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"270\" "
      "viewBox=\"0 0 480 270\"><rect width=\"480\" height=\"270\" fill=\"hsl(%u,55%%,40%%)\"/>"
      "<circle cx=\"240\" cy=\"135\" r=\"44\" fill=\"rgba(0,0,0,0.45)\"/>"
      "<path d=\"M225 112 L265 135 L225 158 Z\" fill=\"#fff\"/></svg>",
      fnv1a(provider + ":" + media_id) % 360);
  Reply reply;
  reply.content_type = "image/svg+xml";
  reply.body = svg;
  // Allowed to be cached for one day, because the picture depends only on the path.
  reply.headers.emplace_back("Cache-Control", "public, max-age=86400");
  return reply;
}

}  // namespace

void add_external_media_routes(Router& router) {
  router.add("POST", "/v2/comm/external-media/preview", Guard::user, preview);
  router.add("GET", "/v2/comm/external-media/thumbnails/{}/{}", Guard::self_managed, thumbnail);
}

}  // namespace velk::devserver
