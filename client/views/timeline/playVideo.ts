import { invoke } from "../../data/host";
import { videoPlayer } from "../../data/state";
import type { ExternalVideo } from "../../data/types";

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
