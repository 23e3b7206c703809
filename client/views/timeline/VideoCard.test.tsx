import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  settle,
  signedInWith,
} from "../../data/testClient";
import { findExternalVideos } from "./findExternalVideos";
import { Timeline } from "./Timeline";
import { VideoCard } from "./VideoCard";

let host: FakeHost;
freshStateEachTest();
afterEach(cleanup);

function showText(text: string) {
  signedInWith(chat("c1", "Project Team", [message("1", text)]));
  render(<Timeline />);
}

describe("outside video cards", () => {
  it("plays a YouTube link in the in-page player with the frame's permissions", async () => {
    host = fakeService(() => httpAnswer(200, {}));
    showText("Смотри https://youtu.be/dQw4w9WgXcQ");
    expect(await screen.findByText("YouTube Видео")).toBeTruthy();
    fireEvent.click(screen.getByTestId("video-card"));
    const frame = screen.getByTestId("video-player-frame");
    expect(frame.getAttribute("src")).toBe(
      "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&playsinline=1",
    );
    expect(frame.getAttribute("referrerpolicy")).toBe("strict-origin-when-cross-origin");
    expect(frame.getAttribute("allow")).toBe("encrypted-media; fullscreen; picture-in-picture");
    expect(frame.hasAttribute("allowfullscreen")).toBe(true);
    expect(screen.getByTestId("video-player").textContent).toContain("YouTube Видео (YouTube)");
    fireEvent.click(screen.getByTestId("video-player-close"));
    expect(state.videoPlayer.value).toBeNull();
  });

  it("opens VK clips in a window, and in the page when the window is refused", async () => {
    host = fakeService(() => httpAnswer(200, { title: "Клип", thumbnail_url: "" }));
    host.on("open_video_window", () => null);
    showText("https://vk.com/clip-1_2");
    const card = await screen.findByText("Клип");
    fireEvent.click(card);
    await settle();
    expect(host.callsTo("open_video_window").map((c) => c.args)).toEqual([
      { url: "https://vk.com/clip-1_2", title: "Клип" },
    ]);
    expect(state.videoPlayer.value).toBeNull();

    host.on("open_video_window", () => {
      throw "Не удалось открыть окно видео: duplicate label";
    });
    fireEvent.click(card);
    await settle();
    expect(state.videoPlayer.value?.video.embedUrl).toBe(
      "https://vkvideo.ru/clip_ext.php?oid=-1&id=2&autoplay=0",
    );
  });

  it("names the provider when no preview title came", async () => {
    host = fakeService(() => httpAnswer(500));
    showText("https://rutube.ru/video/0123456789abcdef0123456789abcdef/");
    await settle();
    fireEvent.click(screen.getByTestId("video-card"));
    expect(state.videoPlayer.value?.title).toBe("RUTUBE");
  });

  it("drops a preview that arrives after the card was given another video", async () => {
    const answers = new Map<string, (title: string) => void>();
    host = fakeService(
      ({ json }) =>
        new Promise((resolve) =>
          answers.set(json.media_id, (title) => resolve(httpAnswer(200, { title }))),
        ),
    );
    const first = findExternalVideos(`https://rutube.ru/video/${"a".repeat(32)}/`)[0];
    const second = findExternalVideos(`https://rutube.ru/video/${"b".repeat(32)}/`)[0];
    const { rerender } = render(<VideoCard video={first} />);
    await settle();
    rerender(<VideoCard video={second} />);
    await settle();
    answers.get(second.mediaId)!("Второе");
    await settle();
    answers.get(first.mediaId)!("Первое");
    await settle();
    expect(screen.getByTestId("video-card").textContent).toBe("RUTUBEВторое");
  });
});
