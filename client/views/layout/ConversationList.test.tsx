import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import * as state from "../../data/state";
import { toConversationView } from "../../data/viewModels";
import { CHAT_ROW_HEIGHT, ConversationList } from "./ConversationList";

const many = Array.from({ length: 1000 }, (_, index) =>
  toConversationView({
    id: `c${index}`,
    kind: index % 2 ? "group" : "direct",
    title: `Беседа ${index}`,
    unread: index === 900 ? 5 : 0,
  }),
);

const renderedRows = () => screen.queryAllByRole("listitem");
const list = () => screen.getByTestId("conversation-list");

beforeEach(() => {
  state.session.value = { token: "tok", user: { name: "Вика" } };
  state.conversations.value = many;
  state.folders.value = [{ id: "f1", name: "Поздние", conv_ids: ["c998", "c999"] }];
  state.activeFolderId.value = "all";
  state.sidebarQuery.value = "";
  state.activeConversationId.value = "c0";
});

afterEach(cleanup);

describe("conversation list with many conversations", () => {
  it("puts only the rows near the viewport in the page, placed and sized for the whole list", () => {
    render(<ConversationList />);
    const rows = renderedRows();
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.length).toBeLessThan(60);
    expect(rows[0].getAttribute("aria-posinset")).toBe("1");
    expect(rows.every((row) => row.getAttribute("aria-setsize") === "1000")).toBe(true);
    const inner = screen.getByRole("list");
    expect(inner.style.height).toBe(`${1000 * CHAT_ROW_HEIGHT}px`);
  });

  it("renders the rows the scroll brings into view, with their badges and places", () => {
    render(<ConversationList />);
    list().scrollTop = 900 * CHAT_ROW_HEIGHT;
    fireEvent.scroll(list());
    const row = screen.getByTestId("chat-row-c900");
    expect(row.getAttribute("aria-posinset")).toBe("901");
    expect(row.querySelector("[data-testid=chat-row-badge]")?.textContent).toBe("5");
    expect(screen.queryByTestId("chat-row-c0")).toBeNull();
    expect(screen.getByRole("list").style.paddingTop).not.toBe("0px");
  });

  it.each([
    ["a search", () => (state.sidebarQuery.value = "беседа 999"), ["chat-row-c999"]],
    [
      "a user folder",
      () => (state.activeFolderId.value = "f1"),
      ["chat-row-c998", "chat-row-c999"],
    ],
  ])("%s looks at every conversation, not only the rendered ones", (_name, narrow, expected) => {
    render(<ConversationList />);
    list().scrollTop = 500 * CHAT_ROW_HEIGHT;
    fireEvent.scroll(list());
    act(() => void narrow());
    // The list shrank under a scroll offset the browser has not clamped yet.
    fireEvent.scroll(list());
    const rows = renderedRows();
    expect(rows.map((row) => row.getAttribute("data-testid"))).toEqual(expected);
    expect(rows.map((row) => row.getAttribute("aria-setsize"))).toEqual(
      expected.map(() => `${expected.length}`),
    );
  });

  it("keeps the focused row in the page and focused when the view scrolls far from it", () => {
    render(<ConversationList />);
    const row = screen.getByTestId("chat-row-c3");
    act(() => row.focus());
    list().scrollTop = 900 * CHAT_ROW_HEIGHT;
    fireEvent.scroll(list());
    expect(screen.getByTestId("chat-row-c3")).toBe(row);
    expect(document.activeElement).toBe(row);
    expect(screen.getByTestId("chat-row-c900")).toBeTruthy();
    // A spacer stands for the rows between, so the window's rows keep their places.
    const rows = renderedRows();
    expect(rows.length).toBeLessThan(60);
    const spacer = row.nextElementSibling as HTMLElement;
    const next = rows[rows.indexOf(row) + 1];
    const between = Number(next.getAttribute("aria-posinset")) - 4 - 1;
    expect(spacer.style.height).toBe(`${between * CHAT_ROW_HEIGHT}px`);
  });
});
