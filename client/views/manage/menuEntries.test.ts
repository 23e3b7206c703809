import { describe, expect, it } from "vitest";
import type { ConversationView } from "../../data/viewModels";
import { toggledFolderIds } from "../../data/folderActions";
import { conversationMenuEntries, folderMenuEntries } from "./menuEntries";

function chat(kind: string, muted = false): ConversationView {
  return {
    id: "c1",
    title: "Project Team",
    initials: "PT",
    color: "#0284c7",
    kind,
    status: "",
    online: true,
    p2p: true,
    unread: 0,
    muted,
    pinnedText: null,
    avatarUrl: null,
    isRemote: true,
    lastTime: "",
    lastPreview: "",
    messages: [],
  };
}

const folders = [
  { id: "f1", name: "Работа", conv_ids: ["c1", "c2"] },
  { id: "f2", name: "Семья", conv_ids: [] },
];

describe("conversation menu", () => {
  it("lists a group's entries in order, with folder membership and the mute state", () => {
    const entries = conversationMenuEntries(chat("group"), folders);
    expect(entries.map((e) => e.label)).toEqual([
      "Отключить уведомления",
      "Убрать из «Работа»",
      "В папку «Семья»",
      "Убрать в архив",
      "Скрыть / очистить диалог",
      "Выйти из группы",
      "Удалить группу",
    ]);
    expect(entries.map((e) => e.action)).toEqual([
      { type: "prefs", prefs: { muted: true } },
      { type: "folder", folderId: "f1", add: false },
      { type: "folder", folderId: "f2", add: true },
      { type: "prefs", prefs: { archived: true } },
      { type: "prefs", prefs: { hidden: true } },
      { type: "leaveGroup" },
      { type: "deleteGroup" },
    ]);
  });

  it.each([
    ["direct", false],
    ["general", false],
    ["saved", false],
    ["channel", true],
  ])("a %s conversation has leave and delete: %s", (kind, shown) => {
    const labels = conversationMenuEntries(chat(kind), []).map((e) => e.label);
    expect(labels.includes("Выйти из группы")).toBe(shown);
    expect(labels.includes("Удалить группу")).toBe(shown);
  });

  it("offers to turn notifications back on for a muted conversation", () => {
    const [first] = conversationMenuEntries(chat("direct", true), []);
    expect(first.label).toBe("Включить уведомления");
    expect(first.action).toEqual({ type: "prefs", prefs: { muted: false } });
  });
});

describe("folder menu", () => {
  it("offers quiet mode or unmuting by the muted list", () => {
    expect(folderMenuEntries("f1", []).map((e) => e.label)).toEqual([
      "Переименовать папку",
      "Тихий режим папки",
      "Удалить папку",
    ]);
    expect(folderMenuEntries("f1", ["f1"])[1].label).toBe("Включить звук папки");
  });

  it("switches one folder in the muted list", () => {
    expect(toggledFolderIds(["a"], "b")).toEqual(["a", "b"]);
    expect(toggledFolderIds(["a", "b"], "a")).toEqual(["b"]);
  });
});
