// Outside video links: their preview, and playing them in a window of their own or in the page.
import { invoke } from "./host";
import { loadExternalPreview } from "./media";
import { signedInToken } from "./signedIn";
import { videoPlayer } from "./state";
import type { ExternalVideo, VideoPreview } from "./types";

/** The title and thumbnail of an outside video, looked up for the signed-in user. */
export function videoPreview(video: ExternalVideo): Promise<VideoPreview> {
  return loadExternalPreview(video, signedInToken() ?? "");
}

/** VK clips open in a window of their own; every other video, and a refused window, in the page. */
export async function playVideo(video: ExternalVideo, title: string): Promise<void> {
  if (video.provider === "vk") {
    try {
      await invoke("open_video_window", { url: video.sourceUrl, title });
      return;
    } catch {
      // The in-page player below serves instead.
    }
  }
  videoPlayer.value = { video, title };
}

/** Opens an address in the system browser, or as a new page window when that fails. */
export async function openInBrowser(url: string): Promise<void> {
  try {
    await invoke("plugin:opener|open_url", { url });
  } catch {
    window.open(url, "_blank", "noopener,noreferrer");
  }
}
