import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import { bindOutbox } from "../../data/outbox";
import * as state from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  settle,
  signedInWith,
} from "../../data/testClient";
import { submitComposer } from "../../data/submitComposer";
import { Timeline } from "./Timeline";

let host: FakeHost;
freshStateEachTest();
beforeEach(() => {
  host = fakeService(() => httpAnswer(200, {}));
});
afterEach(cleanup);

const file = (id: string, media_type: string, size = 2048): AttachmentRecord => ({
  id,
  filename: `${id}.${media_type.split("/")[1]}`,
  media_type,
  size,
  url: `/v2/comm/v1/attachments/${id}`,
});

function showMessages(...messages: ReturnType<typeof message>[]) {
  signedInWith(chat("c1", "Project Team", messages));
  return render(<Timeline />);
}

describe("Timeline", () => {
  it("marks a refused message and sends it again on Повторить, once confirmed no longer marked", async () => {
    const answers = [httpAnswer(500), httpAnswer(200, []), httpAnswer(201, { id: "9" })];
    host.uninstall();
    host = fakeService(() => answers.shift()!);
    bindOutbox("Вика");
    showMessages();
    await act(async () => {
      submitComposer("Дойдёт");
      await settle();
    });
    expect(screen.getByTestId("message-unsent").textContent).toContain("Не отправлено");
    await act(async () => {
      fireEvent.click(screen.getByTestId("message-retry"));
      await settle();
    });
    expect(screen.queryByTestId("message-unsent")).toBeNull();
    expect(screen.getByTestId("message-row").dataset.messageId).toBe("9");
  });

  it("shows a message holding markup as text", () => {
    const text = '<img src=x onerror="alert(1)"><b>жирный</b> **важно** https://ex.org/a';
    const { container } = showMessages(message("1", text));
    const body = screen.getByTestId("message-text");
    expect(body.textContent).toBe(
      '<img src=x onerror="alert(1)"><b>жирный</b> важно https://ex.org/a',
    );
    expect(container.querySelector("img")).toBeNull();
    expect(body.querySelectorAll("b")).toHaveLength(1);
    const link = body.querySelector("a")!;
    expect([link.href, link.target, link.rel]).toEqual([
      "https://ex.org/a",
      "_blank",
      "noreferrer",
    ]);
  });

  it("keeps typed white space only where the shown text has some", () => {
    showMessages(
      message("1", "обычный **жирный** текст"),
      message("2", "пробелы ** внутри ** жирного"),
      message("3", "строка\nещё строка"),
    );
    const flowing = screen
      .getAllByTestId("message-text")
      .map((body) => body.classList.contains("msg-text--flowing"));
    expect(flowing).toEqual([true, false, false]);
  });

  it("draws images as a carousel, then the file link, and opens the lightbox", async () => {
    showMessages(
      message("1", "", {
        attachments: [
          file("a", "image/png"),
          file("doc", "application/pdf", 1536),
          file("b", "image/jpeg"),
        ],
      }),
    );
    expect(screen.getByTestId("carousel-badge").textContent).toBe("1 / 2");
    const link = await screen.findByTestId("attachment-file");
    expect(link.textContent).toBe("doc.pdf (2 КБ)");
    // Saved by the host, never opened in the window.
    expect(link.tagName).toBe("BUTTON");
    expect(link.getAttribute("href")).toBeNull();

    fireEvent.click(screen.getByTestId("carousel-prev"));
    expect(screen.getByTestId("carousel-badge").textContent).toBe("2 / 2");
    fireEvent.click(await screen.findByTestId("carousel-image"));
    const lightbox = screen.getByTestId("lightbox-image");
    expect(lightbox.getAttribute("src")).toContain(encodeURIComponent("/attachments/b"));
    fireEvent.click(lightbox);
    expect(state.lightboxUrl.value).not.toBeNull();
    fireEvent.click(screen.getByTestId("lightbox"));
    expect(screen.queryByTestId("lightbox")).toBeNull();
  });

  it("wraps the carousel backwards from the first of three images", async () => {
    showMessages(
      message("1", "", {
        attachments: [file("a", "image/png"), file("b", "image/png"), file("c", "image/png")],
      }),
    );
    fireEvent.click(screen.getByTestId("carousel-prev"));
    expect(screen.getByTestId("carousel-badge").textContent).toBe("3 / 3");
    expect((await screen.findByTestId("carousel-image")).getAttribute("alt")).toBe("c.png");
  });

  it("plays video and audio through the media proxy", async () => {
    showMessages(
      message("1", "", { attachments: [file("v", "video/mp4"), file("s", "audio/ogg")] }),
    );
    const video = await screen.findByTestId("attachment-video");
    expect(video.getAttribute("src")).toMatch(/^http:\/\/127\.0\.0\.1:4321\/media\?url=.*#t=0\.1$/);
    expect(video.getAttribute("preload")).toBe("auto");
    expect((await screen.findByTestId("attachment-audio")).getAttribute("preload")).toBe(
      "metadata",
    );
  });

  it("keeps the loading text while an address does not resolve", () => {
    host.on("get_media_proxy_port", () => new Promise(() => undefined));
    showMessages(message("1", "", { attachments: [file("voice", "audio/ogg")] }));
    expect(screen.getByText("Загрузка voice.ogg...")).toBeTruthy();
  });

  it("filters by the search query and the selected topic", () => {
    state.topics.value = [
      { id: "general", title: "Общее", icon: "💬" },
      { id: "t1", title: "Дизайн", icon: "🎨" },
    ];
    state.chatSearchOpen.value = true;
    state.chatSearchQuery.value = "борис";
    showMessages(
      message("1", "Привет", { sender: "Борис" }),
      message("2", "Макет", { topicId: "t1" }),
      message("3", "Созвон"),
    );
    const shown = () => screen.queryAllByTestId("message-row").map((r) => r.dataset.messageId);
    expect(shown()).toEqual(["1"]);
    fireEvent.click(screen.getByTestId("chat-search-clear"));
    expect(shown()).toEqual(["1", "3"]);
    fireEvent.click(screen.getAllByTestId("topic-tab")[1]);
    expect(shown()).toEqual(["2"]);
  });

  it("opens who viewed and reacted from the views counter", async () => {
    host.on("velk_fetch", () =>
      httpAnswer(200, {
        views: [{ id: "u2", name: "Борис", nickname: "boris", read_at: "2026-03-01T07:05:00" }],
        reactions: [{ name: "Анна", nickname: "", emoji: "🔥" }],
      }),
    );
    showMessages(message("1", "Релиз", { viewsCount: 1 }));
    fireEvent.click(screen.getByTestId("message-views"));
    expect(screen.getByTestId("message-details").textContent).toContain("Загрузка...");
    await screen.findByText("Просмотрели (1)");
    const text = screen.getByTestId("message-details").textContent;
    expect(text).toContain("Реакции (1)Анна🔥");
    expect(text).toContain("Борис (@boris)07:05");
  });

  it("keeps a sent message's row when the service's id replaces the local one", async () => {
    let answer!: (result: ReturnType<typeof httpAnswer>) => void;
    host.on("velk_fetch", () => new Promise((resolve) => (answer = resolve)));
    showMessages();
    act(() => submitComposer("Фото", [file("p", "image/png")]));
    const row = screen.getByTestId("message-row");
    expect(row.dataset.messageId).toMatch(/^m-/);
    await act(async () => {
      answer(httpAnswer(201, { id: "900" }));
      await settle();
    });
    expect(screen.getByTestId("message-row")).toBe(row);
    expect(row.dataset.messageId).toBe("900");
  });

  it("scrolls to the end when messages arrive or the topic changes, not while searching", () => {
    const scrolls: unknown[] = [];
    const original = Element.prototype.scrollIntoView;
    Element.prototype.scrollIntoView = (options?: unknown) => void scrolls.push(options);
    try {
      state.chatSearchOpen.value = true;
      showMessages(message("1", "Первое"));
      expect(scrolls).toEqual([{ behavior: "smooth", block: "end" }]);
      fireEvent.input(screen.getByTestId("chat-search-input"), { target: { value: "пер" } });
      expect(scrolls).toHaveLength(1);
      act(() => submitComposer("Второе"));
      expect(scrolls).toHaveLength(2);
      act(() => {
        state.activeTopicId.value = "t1";
      });
      expect(scrolls).toHaveLength(3);
    } finally {
      Element.prototype.scrollIntoView = original;
    }
  });
});
