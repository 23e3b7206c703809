import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import {
  activeFolderId,
  composerError,
  contactSearchDialogOpen,
  conversationMenu,
  createGroupDialogOpen,
  createGroupKind,
  createGroupVisibility,
  devices,
  devicesDialogOpen,
  folderMenu,
  forwardDraft,
  guestPreview,
  newFolderDialogOpen,
} from "../../data/state";
import { loadDevices } from "../../data/deviceActions";
import { ManageLayer } from "./ManageLayer";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  serviceCalls,
  settle,
  signedInWith,
} from "./testSupport";

const LIST = "GET /v2/comm/v1/conversations";
const listAnswer = () =>
  httpAnswer(200, { conversations: [{ id: "d1", title: "Анна" }], folders: [] });
let host: FakeHost | undefined;

freshStateEachTest();
afterEach(cleanup);

const lines = () => serviceCalls(host!).map((c) => c.line);

describe("folder menu", () => {
  const work = { id: "f1", name: "Работа", conv_ids: [] };

  it.each([
    ["the selected folder", "f1", 200, "all", null],
    ["another folder", "f2", 200, "f2", null],
    ["a folder the service refuses to delete", "f1", 409, "f1", "Папка занята"],
  ])("deleting %s", async (_name, selected, status, tabAfter, error) => {
    signedInWith(chat("d1", "Анна", "direct"));
    activeFolderId.value = selected;
    host = fakeService({
      "DELETE /v2/comm/v1/folders/f1": () => httpAnswer(status, { detail: "Папка занята" }),
      [LIST]: listAnswer,
    });
    folderMenu.value = { x: 10, y: 10, folder: work };
    render(<ManageLayer />);
    fireEvent.click(screen.getByTestId("folder-menu-delete"));
    await settle();
    expect(folderMenu.value).toBeNull();
    expect(activeFolderId.value).toBe(tabAfter);
    expect(composerError.value).toBe(error);
    expect(lines().includes(LIST)).toBe(status === 200);
  });
  it("opens the rename dialog on the folder's name, with the focus in its field each time", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({});
    render(<ManageLayer />);
    for (const folder of [work, { id: "f2", name: "Дом", conv_ids: [] }, work]) {
      folderMenu.value = { x: 10, y: 10, folder };
      await settle();
      fireEvent.click(screen.getByTestId("folder-menu-rename"));
      await settle();
      const field = screen.getByTestId("rename-folder-name") as HTMLInputElement;
      expect(field.value).toBe(folder.name);
      expect(document.activeElement).toBe(field);
      fireEvent.click(screen.getByTestId("rename-folder-cancel"));
      await settle();
      expect(screen.queryByTestId("rename-folder-dialog")).toBeNull();
    }
  });
});

describe("conversation menu", () => {
  it("archives and reloads even when the service refuses", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({
      "PATCH /v2/comm/v1/conversations/d1/prefs": () => httpAnswer(500, {}),
      [LIST]: listAnswer,
    });
    conversationMenu.value = { x: 0, y: 0, chat: chat("d1", "Анна", "direct") };
    render(<ManageLayer />);
    expect(screen.queryByTestId("conversation-menu-leave")).toBeNull();
    fireEvent.click(screen.getByTestId("conversation-menu-archive"));
    await settle();
    expect(serviceCalls(host)[0].json).toEqual({ archived: true });
    expect(lines()).toContain(LIST);
  });
});

describe("dialogs", () => {
  it("creates a group and keeps kind and visibility for the next opening", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({
      "POST /v2/comm/v1/groups": () => httpAnswer(200, { id: "g9" }),
      [LIST]: listAnswer,
    });
    createGroupDialogOpen.value = true;
    const { rerender } = render(<ManageLayer />);
    fireEvent.input(screen.getByTestId("create-group-title"), { target: { value: "  Клуб " } });
    fireEvent.click(screen.getByTestId("create-group-kind-channel"));
    fireEvent.click(screen.getByTestId("create-group-visibility-open"));
    fireEvent.click(screen.getByTestId("create-group-submit"));
    await settle();
    expect(serviceCalls(host)[0].json).toEqual({
      title: "Клуб",
      kind: "channel",
      visibility: "open",
      join_mode: "free",
      description: "",
    });
    expect(createGroupDialogOpen.value).toBe(false);
    createGroupDialogOpen.value = true;
    rerender(<ManageLayer />);
    await settle();
    expect((screen.getByTestId("create-group-kind-channel") as HTMLInputElement).checked).toBe(
      true,
    );
    expect([createGroupKind.value, createGroupVisibility.value]).toEqual(["channel", "open"]);
  });

  it("keeps the new-folder dialog open when the service refuses", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({
      "POST /v2/comm/v1/folders": () => httpAnswer(400, { detail: "Имя занято" }),
    });
    newFolderDialogOpen.value = true;
    render(<ManageLayer />);
    await settle();
    expect(document.activeElement).toBe(screen.getByTestId("new-folder-name"));
    fireEvent.click(screen.getByTestId("new-folder-submit"));
    fireEvent.input(screen.getByTestId("new-folder-name"), { target: { value: "Работа" } });
    fireEvent.click(screen.getByTestId("new-folder-submit"));
    await settle();
    expect(lines()).toEqual(["POST /v2/comm/v1/folders"]);
    expect(screen.getByTestId("new-folder-dialog")).toBeTruthy();
    expect(screen.queryByText("Имя занято")).toBeNull();
  });

  it("searches contacts on Enter, never with a blank query", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({
      "GET /v2/comm/users/search": () =>
        httpAnswer(200, { users: [{ id: "u1", name: "Борис", username: "boris" }] }),
    });
    contactSearchDialogOpen.value = true;
    render(<ManageLayer />);
    const query = screen.getByTestId("find-contact-query");
    fireEvent.input(query, { target: { value: "   " } });
    fireEvent.keyDown(query, { key: "Enter" });
    fireEvent.input(query, { target: { value: " @boris " } });
    fireEvent.keyDown(query, { key: "Enter" });
    await settle();
    expect(host.callsTo("velk_fetch").map((c) => new URL(c.args.args.url).search)).toEqual([
      "?q=%40boris",
    ]);
    expect(screen.getByTestId("contact-card").textContent).toBe("Борис@boris");
  });

  it("disconnects a device even when the service refuses, but not when the host fails", async () => {
    signedInWith(chat("d1", "Анна", "direct"));
    host = fakeService({
      "GET /v2/comm/devices": () =>
        httpAnswer(200, {
          devices: [
            { device_id: "dev-laptop-0001", device_name: "Ноутбук" },
            { device_id: "dev-phone", device_name: "" },
          ],
        }),
      "DELETE /v2/comm/devices/dev-phone": () => httpAnswer(404, {}),
    });
    devicesDialogOpen.value = true;
    render(<ManageLayer />);
    await loadDevices();
    await settle();
    expect(screen.getByText("Мои устройства (2)")).toBeTruthy();
    host.on("velk_fetch", () => Promise.reject("Ошибка сети: timeout"));
    fireEvent.click(screen.getAllByTestId("device-revoke")[0]);
    await settle();
    expect(screen.getAllByTestId("device-card")).toHaveLength(2);
    host.uninstall();
    host = fakeService({ "DELETE /v2/comm/devices/dev-phone": () => httpAnswer(404, {}) });
    fireEvent.click(screen.getAllByTestId("device-revoke")[1]);
    await settle();
    expect(screen.getAllByTestId("device-card").map((e) => e.textContent)).toEqual([
      "Ноутбук" + "ID: dev-laptop-0... • Активно",
    ]);
  });

  it("in guest preview shows the devices dialog without disconnect buttons and no token dialogs", () => {
    guestPreview.value = true;
    devices.value = [{ device_id: "dev-1", device_name: "Ноутбук" }];
    devicesDialogOpen.value = true;
    newFolderDialogOpen.value = true;
    createGroupDialogOpen.value = true;
    render(<ManageLayer />);
    expect(screen.getByTestId("devices-dialog")).toBeTruthy();
    expect(screen.queryByTestId("device-revoke")).toBeNull();
    expect(screen.queryByTestId("new-folder-dialog")).toBeNull();
    expect(screen.queryByTestId("create-group-dialog")).toBeNull();
  });

  it("offers no topic choice for a group with a single topic", () => {
    signedInWith(chat("d1", "Анна", "direct"), chat("g1", "Project Team"));
    forwardDraft.value = {
      msgId: "m1",
      preview: "Привет",
      targetConvId: "g1",
      targetTopics: [{ id: "general", title: "Общее", icon: "💬" }],
      targetTopicId: "general",
      loadingTopics: false,
      sending: false,
      error: null,
    };
    render(<ManageLayer />);
    expect(screen.getByTestId("forward-dialog")).toBeTruthy();
    expect(screen.queryByTestId("forward-topic")).toBeNull();
  });
});
