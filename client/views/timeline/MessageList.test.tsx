import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import * as state from "../../data/state";
import type { MessageView } from "../../data/viewModels";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  signedInWith,
} from "../../data/testClient";
import {
  VIEW_PX,
  installListLayout,
  installResizeObservers,
  reportResizes,
} from "./testListLayout";
import { MessageList } from "./MessageList";

const rowElements = () => screen.queryAllByTestId("message-row");
const renderedIds = () => rowElements().map((row) => row.dataset.messageId);
const list = () => screen.getByTestId("message-list");
const atEnd = () => list().scrollTop === list().scrollHeight - VIEW_PX;
const numbered = (from: number, to: number, extra: Partial<MessageView> = {}) =>
  Array.from({ length: to - from + 1 }, (_, i) =>
    message(String(from + i), `текст ${from + i}`, extra),
  );
/** Scroll offsets are whole pixels in the browser; the list sets them to within one. */
const expectNear = (actual: number, expected: number) =>
  expect(Math.abs(actual - expected)).toBeLessThan(1);
/** Where a row stands in the view, from the list's top edge. */
const screenTop = (id: string) =>
  rowElements()
    .find((row) => row.dataset.messageId === id)!
    .getBoundingClientRect().top;

// Rows are 50 px, every tenth 150 px (it holds a picture); a test may make one taller.
const taller = new Map<string, number>();
const rowHeight = (row: HTMLElement) =>
  taller.get(row.dataset.messageId!) ?? (Number(row.dataset.messageId) % 10 === 0 ? 150 : 50);

let undo: (() => void)[];
freshStateEachTest();
beforeEach(() => {
  fakeService(() => httpAnswer(200, {}));
  taller.clear();
  undo = [installListLayout(rowHeight), installResizeObservers()];
});
afterEach(() => {
  cleanup();
  undo.forEach((restore) => restore());
});

function scrollTo(top: number) {
  act(() => {
    list().scrollTop = top;
    fireEvent.scroll(list());
  });
}

function openLong(count = 5000) {
  signedInWith(chat("long", "Длинный", numbered(1, count)), chat("short", "Короткий"));
  render(<MessageList />);
  act(() => reportResizes());
}

describe("MessageList with a long conversation", () => {
  it("opens at the end with only the rows near the view, each placed in the whole list", () => {
    openLong();
    const rows = rowElements();
    expect(rows.length).toBeGreaterThan(VIEW_PX / 150);
    expect(rows.length).toBeLessThan(40);
    expect(rows.at(-1)!.dataset.messageId).toBe("5000");
    expect(rows.at(-1)!.getAttribute("aria-posinset")).toBe("5000");
    expect(rows.every((row) => row.getAttribute("aria-setsize") === "5000")).toBe(true);
    expect(screen.getByRole("list").contains(rows[0])).toBe(true);
    expect(atEnd()).toBe(true);
  });

  it("renders the first rows at the top and comes back to the end on a new message", () => {
    openLong();
    scrollTo(0);
    expect(renderedIds().slice(0, 3)).toEqual(["1", "2", "3"]);
    expect(renderedIds()).not.toContain("5000");
    expect(list().scrollTop).toBe(0);
    expect(screenTop("1")).toBe(44);

    act(() => {
      state.conversations.value = [
        chat("long", "Длинный", [
          ...state.conversations.value[0].messages,
          message("5001", "новое"),
        ]),
      ];
    });
    expect(renderedIds().at(-1)).toBe("5001");
    expect(atEnd()).toBe(true);
  });

  it("keeps the rows on screen in place while rows above them are measured or grow", () => {
    openLong(400);
    // Far above the rendered rows: the rows met there were only estimated.
    scrollTo(6000);
    const atBottom = () => [...renderedIds()].reverse().find((id) => screenTop(id!) < VIEW_PX)!;
    const id = atBottom();
    const before = screenTop(id);
    const inContent = () => screenTop(id) + list().scrollTop;
    const placedAt = inContent();
    scrollTo(list().scrollTop - 300);
    expectNear(screenTop(id), before + 300);
    // Nor do they move in the list's content: moving them would make the page paint them again.
    expectNear(inContent(), placedAt);

    // A picture loads in the row at the top of the view: the rows below it stay where they were.
    const top = renderedIds().find((row) => screenTop(row!) + 50 > 0)!;
    const bottom = atBottom();
    const bottomBefore = screenTop(bottom);
    taller.set(top, 400);
    act(() => reportResizes());
    expectNear(screenTop(bottom), bottomBefore);
  });

  it("stays at the top when a jump there finds the first rows taller than estimated", () => {
    for (let id = 1; id <= 40; id++) taller.set(String(id), 140);
    openLong(400);
    scrollTo(0);
    expect(list().scrollTop).toBe(0);
    expect(screenTop("1")).toBe(44);
  });

  it("reaches the first row at the list's top, a view at a time from the end", () => {
    openLong(300);
    for (let step = 0; step < 100 && list().scrollTop > 0; step++) {
      scrollTo(list().scrollTop - VIEW_PX);
    }
    expect(list().scrollTop).toBe(0);
    expect(screenTop("1")).toBe(44);
  });

  it("follows the end while a row at the end grows", () => {
    openLong(100);
    taller.set("100", 500);
    act(() => reportResizes());
    expect(atEnd()).toBe(true);
    expectNear(screenTop("100") + 500, VIEW_PX - 20);
  });

  it("keeps the row holding the focus in the page, however far the view goes", () => {
    signedInWith(chat("long", "Длинный", numbered(1, 3000, { text: "https://ex.org/a" })));
    render(<MessageList />);
    act(() => reportResizes());
    const link = rowElements().at(-1)!.querySelector("a")!;
    act(() => link.focus());
    scrollTo(0);
    expect(renderedIds()).toContain("1");
    expect(renderedIds().at(-1)).toBe("3000");
    expect(document.activeElement).toBe(link);
    expect(renderedIds().length).toBeLessThan(40);
  });

  it("shows a conversation shorter than the view whole", () => {
    signedInWith(chat("short", "Короткий", numbered(1, 3)));
    render(<MessageList />);
    act(() => reportResizes());
    expect(renderedIds()).toEqual(["1", "2", "3"]);
  });

  it("draws a row again when a reload brings its message changed", () => {
    const before = [message("1", "первый"), message("2", "второй")];
    signedInWith(chat("c", "Беседа", before));
    render(<MessageList />);
    const texts = () => screen.getAllByTestId("message-text").map((t) => t.textContent);
    act(() => {
      state.conversations.value = [
        chat("c", "Беседа", [
          structuredClone(before[0]),
          { ...before[1], text: "второй, исправлен" },
        ]),
      ];
    });
    expect(texts()).toEqual(["первый", "второй, исправлен"]);
  });

  it("filters every message, not only the rows near the view", () => {
    const messages = [message("old", "найди меня"), ...numbered(2, 3000)];
    signedInWith(chat("long", "Длинный", messages));
    state.chatSearchQuery.value = "найди";
    render(<MessageList />);
    expect(renderedIds()).toEqual(["old"]);
    expect(rowElements()[0].getAttribute("aria-setsize")).toBe("1");
  });
});
