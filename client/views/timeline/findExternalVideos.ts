import type { ExternalVideo } from "../../data/types";

export type { ExternalVideo };

const CANDIDATE = /https?:\/\/[^\s)>\]]+/g;

const YOUTUBE_HOSTS = ["youtube.com", "www.youtube.com", "m.youtube.com"];
const YOUTUBE_SHORT_HOST = "youtu.be";
const RUTUBE_HOSTS = ["rutube.ru", "www.rutube.ru"];
const VK_HOSTS = ["vk.com", "www.vk.com", "vk.ru", "www.vk.ru", "vkvideo.ru", "www.vkvideo.ru"];
const INSTAGRAM_HOSTS = ["instagram.com", "www.instagram.com"];

/** Finds the playable outside videos linked in a message text, in link order, without repeats. */
export function findExternalVideos(text: string): ExternalVideo[] {
  const found: ExternalVideo[] = [];
  const seen = new Set<string>();
  for (const [candidate] of text.matchAll(CANDIDATE)) {
    const video = detectVideo(candidate);
    if (!video || seen.has(video.embedUrl)) continue;
    seen.add(video.embedUrl);
    found.push(video);
  }
  return found;
}

function detectVideo(candidate: string): ExternalVideo | null {
  let url: URL;
  try {
    url = new URL(candidate);
  } catch {
    return null;
  }
  if (url.protocol !== "https:") return null;
  const host = url.hostname.toLowerCase();
  if (host === YOUTUBE_SHORT_HOST || YOUTUBE_HOSTS.includes(host)) return youtubeVideo(url, host);
  if (RUTUBE_HOSTS.includes(host)) return rutubeVideo(url, candidate);
  if (VK_HOSTS.includes(host)) return vkVideo(url, candidate);
  if (INSTAGRAM_HOSTS.includes(host)) return instagramVideo(url);
  return null;
}

function youtubeVideo(url: URL, host: string): ExternalVideo | null {
  let id: string | null | undefined;
  if (host === YOUTUBE_SHORT_HOST) id = url.pathname.slice(1);
  else if (url.pathname === "/watch") id = url.searchParams.get("v");
  else id = /^\/(?:shorts|embed|live)\/([^/]+)\/?$/.exec(url.pathname)?.[1];
  if (!id || !/^[\w-]{11}$/.test(id)) return null;
  return {
    provider: "youtube",
    providerName: "YouTube",
    mediaId: id,
    sourceUrl: `https://www.youtube.com/watch?v=${id}`,
    embedUrl: `https://www.youtube.com/embed/${id}?autoplay=1&playsinline=1`,
  };
}

function rutubeVideo(url: URL, candidate: string): ExternalVideo | null {
  const match = /^\/(?:video\/(?:private\/)?|shorts\/|play\/embed\/)([a-f0-9]{32})\/?$/i.exec(
    url.pathname,
  );
  if (!match) return null;
  const id = match[1];
  const p = url.searchParams.get("p");
  const query = p === null ? "" : `?p=${encodeURIComponent(p)}`;
  return {
    provider: "rutube",
    providerName: "RUTUBE",
    mediaId: id,
    sourceUrl: candidate,
    embedUrl: `https://rutube.ru/play/embed/${id}/${query}`,
  };
}

function vkVideo(url: URL, candidate: string): ExternalVideo | null {
  let owner: string | null;
  let number: string | null;
  const inPath = /^\/(?:video|clip)(-?\d+)_(\d+)\/?$/.exec(url.pathname);
  if (inPath) {
    [owner, number] = [inPath[1], inPath[2]];
  } else if (url.pathname === "/video_ext.php" || url.pathname === "/clip_ext.php") {
    [owner, number] = [url.searchParams.get("oid"), url.searchParams.get("id")];
  } else {
    return null;
  }
  if (!owner || !number || !/^-?\d{1,20}$/.test(owner) || !/^\d{1,20}$/.test(number)) return null;
  const player = url.pathname.startsWith("/clip") ? "clip_ext.php" : "video_ext.php";
  const hash = url.searchParams.get("hash");
  const hashQuery = hash === null ? "" : `&hash=${encodeURIComponent(hash)}`;
  return {
    provider: "vk",
    providerName: "VK Видео",
    mediaId: `${owner}_${number}`,
    sourceUrl: candidate,
    embedUrl: `https://vkvideo.ru/${player}?oid=${owner}&id=${number}&autoplay=0${hashQuery}`,
  };
}

function instagramVideo(url: URL): ExternalVideo | null {
  const match = /^\/(p|reel)\/([\w-]{1,100})(?:\/embed)?\/?$/.exec(url.pathname);
  if (!match) return null;
  const sourceUrl = `https://www.instagram.com/${match[1]}/${match[2]}/`;
  return {
    provider: "instagram",
    providerName: "Instagram",
    mediaId: match[2],
    sourceUrl,
    embedUrl: `${sourceUrl}embed/`,
  };
}
