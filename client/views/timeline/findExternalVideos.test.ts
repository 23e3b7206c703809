import { describe, expect, it } from "vitest";
import { findExternalVideos } from "./findExternalVideos";

const YT = "dQw4w9WgXcQ";
const YT_EMBED = `https://www.youtube.com/embed/${YT}?autoplay=1&playsinline=1`;
const RT = "0123456789abcdef0123456789ABCDEF";

describe("findExternalVideos", () => {
  it.each([
    ["watch page", `https://www.youtube.com/watch?v=${YT}&t=3`, [YT_EMBED]],
    ["mobile shorts", `https://m.youtube.com/shorts/${YT}/`, [YT_EMBED]],
    ["upper-case host", `https://YouTube.com/live/${YT}`, [YT_EMBED]],
    ["short link", `https://youtu.be/${YT}`, [YT_EMBED]],
    ["short link with trailing slash", `https://youtu.be/${YT}/`, []],
    ["id of 10 characters", `https://youtu.be/${YT.slice(1)}`, []],
    ["http scheme", `http://www.youtube.com/watch?v=${YT}`, []],
    [
      "watch and short link of one video",
      `https://youtu.be/${YT} and https://youtube.com/watch?v=${YT}`,
      [YT_EMBED],
    ],
    ["link inside brackets", `(see https://youtu.be/${YT})`, [YT_EMBED]],
    ["unknown host", `https://example.com/watch?v=${YT}`, []],
    ["rutube video", `https://www.rutube.ru/video/${RT}/`, [`https://rutube.ru/play/embed/${RT}/`]],
    [
      "rutube private with p",
      `https://rutube.ru/video/private/${RT}/?p=a+b%2F&x=1`,
      [`https://rutube.ru/play/embed/${RT}/?p=a%20b%2F`],
    ],
    ["rutube id of 31 digits", `https://rutube.ru/shorts/${RT.slice(1)}`, []],
    [
      "vk video",
      "https://vk.com/video-123_456",
      ["https://vkvideo.ru/video_ext.php?oid=-123&id=456&autoplay=0"],
    ],
    [
      "vk clip",
      "https://www.vkvideo.ru/clip-1_2",
      ["https://vkvideo.ru/clip_ext.php?oid=-1&id=2&autoplay=0"],
    ],
    [
      "vk player link with hash",
      "https://vk.ru/video_ext.php?oid=5&id=7&hash=a+b/c",
      ["https://vkvideo.ru/video_ext.php?oid=5&id=7&autoplay=0&hash=a%20b%2Fc"],
    ],
    ["vk owner of 21 digits", `https://vk.com/video${"1".repeat(21)}_2`, []],
    ["vk player link without id", "https://vk.com/video_ext.php?oid=5", []],
    [
      "instagram reel",
      "https://instagram.com/reel/Ab_c-1/embed",
      ["https://www.instagram.com/reel/Ab_c-1/embed/"],
    ],
    ["instagram profile", "https://instagram.com/someone/", []],
  ])("%s", (_name, text, embeds) => {
    expect(findExternalVideos(text).map((v) => v.embedUrl)).toEqual(embeds);
  });

  it("builds whole records in link order", () => {
    const rutube = `https://rutube.ru/video/${RT}/`;
    expect(findExternalVideos(`${rutube} https://youtu.be/${YT} https://vk.com/clip7_8`)).toEqual([
      {
        provider: "rutube",
        providerName: "RUTUBE",
        mediaId: RT,
        sourceUrl: rutube,
        embedUrl: `https://rutube.ru/play/embed/${RT}/`,
      },
      {
        provider: "youtube",
        providerName: "YouTube",
        mediaId: YT,
        sourceUrl: `https://www.youtube.com/watch?v=${YT}`,
        embedUrl: YT_EMBED,
      },
      {
        provider: "vk",
        providerName: "VK Видео",
        mediaId: "7_8",
        sourceUrl: "https://vk.com/clip7_8",
        embedUrl: "https://vkvideo.ru/clip_ext.php?oid=7&id=8&autoplay=0",
      },
    ]);
  });
});
