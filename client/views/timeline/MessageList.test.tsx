import { render } from "preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import { chat, fakeService, httpAnswer, message, resetState, signedInWith } from "./testFixtures";
import { MessageList } from "./MessageList";
import { FIRST_FRAME_STEP, OLDER_ROWS_STEP } from "./useNewestFirst";

// Preact's own render, not the testing library's: effects then wait for a painted frame as they
// do in the program, so the first frame can be looked at before the rest is rendered.
const nextFrame = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
/**
 * What the next frame holds: read from a frame callback queued once the renders that preact queues
 * as microtasks are done, so after the list's own.
 */
const firstFrameIds = async (root: HTMLElement) => {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  return new Promise<(string | undefined)[]>((resolve) =>
    requestAnimationFrame(() => resolve(renderedIds(root))),
  );
};
const frames = async (count: number) => {
  for (let i = 0; i < count; i++) await nextFrame();
};
const renderedIds = (root: HTMLElement) =>
  [...root.querySelectorAll<HTMLElement>("[data-testid=message-row]")].map(
    (row) => row.dataset.messageId,
  );
const numbered = (from: number, to: number, extra = {}) =>
  Array.from({ length: to - from + 1 }, (_, i) =>
    message(String(from + i), `текст ${from + i}`, extra),
  );

let host: FakeHost;
let root: HTMLElement;
let scrolls: number;
const originalScroll = Element.prototype.scrollIntoView;
beforeEach(() => {
  resetState();
  host = fakeService(() => httpAnswer(200, {}));
  root = document.body.appendChild(document.createElement("div"));
  scrolls = 0;
  Element.prototype.scrollIntoView = () => void scrolls++;
});
afterEach(() => {
  render(null, root);
  root.remove();
  host.uninstall();
  Element.prototype.scrollIntoView = originalScroll;
});

describe("MessageList opening a long conversation", () => {
  it("shows the newest rows in the first frame, the older ones a batch per frame, then scrolls once", async () => {
    const messages = numbered(1, 80);
    signedInWith(chat("long", "Длинный", messages), chat("short", "Короткий", numbered(81, 83)));
    render(<MessageList />, root);
    const newest = messages.slice(-FIRST_FRAME_STEP).map((m) => m.id);
    expect(renderedIds(root)).toEqual(newest);
    expect(await firstFrameIds(root)).toEqual(newest);
    expect(scrolls).toBe(0);
    await nextFrame();
    expect(renderedIds(root)).toHaveLength(FIRST_FRAME_STEP + OLDER_ROWS_STEP);
    expect(scrolls).toBe(0);
    await frames(3);
    expect(renderedIds(root)).toEqual(messages.map((m) => m.id));
    expect(scrolls).toBe(1);

    // Going to a short conversation and back defers the long one again.
    state.activeConversationId.value = "short";
    await nextFrame();
    expect(renderedIds(root)).toEqual(["81", "82", "83"]);
    state.activeConversationId.value = "long";
    await Promise.resolve();
    await Promise.resolve();
    expect(await firstFrameIds(root)).toHaveLength(FIRST_FRAME_STEP);
    await frames(4);
    expect(renderedIds(root)).toHaveLength(80);
  });

  describe("in a list 600 px high whose rows are 50 px each", () => {
    const ROW_PX = 50;
    const list = () => root.querySelector<HTMLElement>("[data-testid=message-list]")!;
    const measured = (name: string, size: (list: HTMLElement) => number) =>
      Object.defineProperty(HTMLElement.prototype, name, {
        configurable: true,
        get(this: HTMLElement) {
          return this.dataset.testid === "message-list"
            ? size(this)
            : Reflect.get(Element.prototype, name, this);
        },
      });
    beforeEach(() => {
      measured("clientHeight", () => 600);
      measured("scrollHeight", () => renderedIds(root).length * ROW_PX);
    });
    afterEach(() => {
      Reflect.deleteProperty(HTMLElement.prototype, "clientHeight");
      Reflect.deleteProperty(HTMLElement.prototype, "scrollHeight");
    });

    it("adds rows to the first frame until they reach above the viewport, shown at the end", async () => {
      signedInWith(chat("long", "Длинный", numbered(1, 80)));
      render(<MessageList />, root);
      // 10 rows (500 px) fall short of 600 px; 20 rows (1,000 px) reach 400 px above it.
      expect(await firstFrameIds(root)).toHaveLength(2 * FIRST_FRAME_STEP);
      expect(list().scrollTop).toBe(1000 - 600);
    });

    it("keeps the distance from the end while the older rows come in, wherever the user scrolled", async () => {
      signedInWith(chat("long", "Длинный", numbered(1, 80)));
      render(<MessageList />, root);
      expect(await firstFrameIds(root)).toHaveLength(20);
      await nextFrame();
      expect(renderedIds(root)).toHaveLength(20 + OLDER_ROWS_STEP);
      expect(list().scrollTop).toBe(50 * ROW_PX - 600);
      list().scrollTop -= 300;
      await frames(3);
      expect(renderedIds(root)).toHaveLength(80);
      expect(list().scrollTop).toBe(80 * ROW_PX - 600 - 300);
    });

    it("shows a conversation too short to fill the viewport whole in the first frame", async () => {
      signedInWith(chat("short", "Короткий", numbered(1, 11)));
      render(<MessageList />, root);
      expect(await firstFrameIds(root)).toHaveLength(11);
    });
  });

  it("draws a row again when a reload brings its message changed", async () => {
    const before = [message("1", "первый"), message("2", "второй")];
    signedInWith(chat("c", "Беседа", before));
    render(<MessageList />, root);
    const texts = () =>
      [...root.querySelectorAll("[data-testid=message-text]")].map((t) => t.textContent);
    state.conversations.value = [
      chat("c", "Беседа", [
        structuredClone(before[0]),
        { ...before[1], text: "второй, исправлен" },
      ]),
    ];
    await Promise.resolve();
    expect(texts()).toEqual(["первый", "второй, исправлен"]);
  });

  it("filters every message, not only the rows of the first frame", async () => {
    const messages = [message("old", "найди меня"), ...numbered(2, 60)];
    signedInWith(chat("long", "Длинный", messages));
    state.chatSearchQuery.value = "найди";
    render(<MessageList />, root);
    expect(renderedIds(root)).toEqual(["old"]);
  });
});
