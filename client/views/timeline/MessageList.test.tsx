import { render } from "preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import { chat, fakeService, httpAnswer, message, resetState, signedInWith } from "./testFixtures";
import { MessageList } from "./MessageList";
import { FIRST_FRAME_ROWS } from "./useNewestFirst";

// Preact's own render, not the testing library's: effects then wait for a painted frame as they
// do in the program, so the first frame can be looked at before the rest is rendered.
const nextFrame = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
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
  it("renders the newest rows first, all of them a frame later, then scrolls once", async () => {
    const messages = numbered(1, 80);
    signedInWith(chat("long", "Длинный", messages), chat("short", "Короткий", numbered(81, 83)));
    render(<MessageList />, root);
    expect(renderedIds(root)).toEqual(messages.slice(-FIRST_FRAME_ROWS).map((m) => m.id));
    expect(scrolls).toBe(0);
    await nextFrame();
    expect(renderedIds(root)).toHaveLength(FIRST_FRAME_ROWS);
    await frames(2);
    expect(renderedIds(root)).toEqual(messages.map((m) => m.id));
    expect(scrolls).toBe(1);

    // Going to a short conversation and back defers the long one again.
    state.activeConversationId.value = "short";
    await nextFrame();
    expect(renderedIds(root)).toEqual(["81", "82", "83"]);
    state.activeConversationId.value = "long";
    await Promise.resolve();
    await Promise.resolve();
    expect(renderedIds(root)).toHaveLength(FIRST_FRAME_ROWS);
    await frames(3);
    expect(renderedIds(root)).toHaveLength(80);
  });

  it("filters every message, not only the rows of the first frame", async () => {
    const messages = [message("old", "найди меня"), ...numbered(2, 60)];
    signedInWith(chat("long", "Длинный", messages));
    state.chatSearchQuery.value = "найди";
    render(<MessageList />, root);
    expect(renderedIds(root)).toEqual(["old"]);
  });
});
