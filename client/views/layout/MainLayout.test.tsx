import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { installFakeHost, type FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import { savedPlaceholder, toConversationView } from "../../data/viewModels";
import { MainLayout } from "./MainLayout";

const anna = toConversationView({ id: "d1", kind: "direct", title: "Анна", unread: 3 });
const team = toConversationView({ id: "g1", kind: "group", title: "Project Team", unread: 4 });
const quiet = toConversationView({
  id: "g2",
  kind: "group",
  title: "Тихая",
  unread: 9,
  muted: true,
});
const work = { id: "f1", name: "Работа", conv_ids: ["g1", "g2"] };

let host: FakeHost;

function signIn(): void {
  state.session.value = { token: "tok", user: { name: "Вика" } };
  state.conversations.value = [anna, team, quiet];
  state.folders.value = [work];
  state.activeConversationId.value = "d1";
}

beforeEach(() => {
  host = installFakeHost();
  host.on("velk_fetch", () => ({ status: 200, ok: true, body: "[]" }));
  state.session.value = null;
  state.conversations.value = [savedPlaceholder()];
  state.folders.value = [];
  state.mutedFolderIds.value = [];
  state.activeFolderId.value = "all";
  state.sidebarQuery.value = "";
});

afterEach(() => {
  cleanup();
  host.uninstall();
  for (const menu of [state.messageMenu, state.folderMenu, state.conversationMenu])
    menu.value = null;
  state.mainMenuOpen.value = false;
  state.notificationsDialogOpen.value = false;
});

const rowIds = () => screen.getAllByRole("listitem").map((row) => row.getAttribute("data-testid"));

describe("sidebar", () => {
  it("filters rows by folder tab and search, and totals tabs without the search", () => {
    signIn();
    state.mutedFolderIds.value = ["f1"];
    render(<MainLayout />);
    expect(rowIds()).toEqual(["chat-row-d1", "chat-row-g1", "chat-row-g2"]);

    fireEvent.click(screen.getByTestId("folder-tab-groups"));
    expect(rowIds()).toEqual(["chat-row-g1", "chat-row-g2"]);
    expect(screen.getByTestId("folder-tab-groups").getAttribute("aria-selected")).toBe("true");

    fireEvent.input(screen.getByTestId("sidebar-search"), { target: { value: "team" } });
    expect(rowIds()).toEqual(["chat-row-g1"]);

    // The muted folder shows its mark and no badge; the built-in tabs still count its messages.
    const folderTab = screen.getByTestId("folder-tab-f1");
    expect(folderTab.querySelector("[data-testid=folder-muted-mark]")).not.toBeNull();
    expect(folderTab.querySelector("[data-testid=folder-badge]")).toBeNull();
    expect(screen.getByTestId("folder-tab-all").textContent).toBe("Все16");
  });

  it("marks the open row, and a muted conversation's badge", () => {
    signIn();
    render(<MainLayout />);
    expect(screen.getByTestId("chat-row-d1").className).toContain("chat-row--active");
    const mutedBadge = screen
      .getByTestId("chat-row-g2")
      .querySelector("[data-testid=chat-row-badge]");
    expect(mutedBadge?.className).toContain("chat-row__badge--muted");
  });

  it("in guest preview hides the + tab and opens no menu on right-click", () => {
    state.guestPreview.value = true;
    render(<MainLayout />);
    expect(screen.queryByTestId("folder-tab-add")).toBeNull();
    const event = fireEvent.contextMenu(screen.getByTestId("chat-row-saved"));
    expect(event).toBe(false); // the webview's own menu never shows
    expect(state.conversationMenu.value).toBeNull();
    state.guestPreview.value = false;
  });
});

describe("menus", () => {
  it("main menu: the button toggles it, clicks inside keep it, a click elsewhere closes it", () => {
    render(<MainLayout />);
    fireEvent.click(screen.getByTestId("main-menu-button"));
    expect(screen.getByRole("menu", { name: "Меню" })).toBeTruthy();
    fireEvent.click(screen.getByTestId("main-menu-status"));
    expect(state.mainMenuOpen.value).toBe(true);
    fireEvent.click(screen.getByTestId("chat-header"));
    expect(screen.queryByTestId("main-menu")).toBeNull();
  });

  it("main menu entries close it and do their action", () => {
    render(<MainLayout />);
    fireEvent.click(screen.getByTestId("main-menu-button"));
    expect(screen.getByTestId("main-menu-sign-out").textContent).toBe("Войти в аккаунт");
    fireEvent.click(screen.getByTestId("main-menu-notifications"));
    expect(state.mainMenuOpen.value).toBe(false);
    expect(screen.getByRole("dialog", { name: "Уведомления" })).toBeTruthy();
  });

  it("a right-click on a row places the conversation menu and closes the other menus", () => {
    signIn();
    state.folderMenu.value = { x: 1, y: 1, folder: work };
    window.innerWidth = 1200;
    window.innerHeight = 800;
    render(<MainLayout />);
    fireEvent.contextMenu(screen.getByTestId("chat-row-g1"), { clientX: 1195, clientY: 100 });
    expect(state.folderMenu.value).toBeNull();
    expect(state.conversationMenu.value).toMatchObject({ x: 970, y: 100, chat: { id: "g1" } });

    fireEvent.click(screen.getByTestId("sidebar"));
    expect(state.conversationMenu.value).toBeNull();
  });
});

describe("conversation header", () => {
  it("shows the open conversation and toggles the search bar and the information panel", () => {
    signIn();
    state.chatSearchQuery.value = "старое";
    render(<MainLayout />);
    expect(screen.getByTestId("chat-header-title").textContent).toBe("Анна");
    expect(screen.getByTestId("connection-pill").textContent).toBe("○ Вика");

    const search = screen.getByRole("button", { name: "Поиск сообщений в чате" });
    fireEvent.click(search);
    expect(state.chatSearchOpen.value).toBe(true);
    expect(state.chatSearchQuery.value).toBe("");
    expect(search.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(search);

    fireEvent.click(screen.getByTestId("chat-header-who"));
    expect(screen.getByTestId("info-column")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Информация о чате" }));
    expect(screen.queryByTestId("info-column")).toBeNull();
  });
});
