import { describe, expect, it } from "vitest";
import { toConversationView, toMessageView } from "../../data/viewModels";
import { listedConversations, tabUnreadTotal } from "./conversationFilters";

const chat = (id: string, kind: string, title: string, extra: object = {}) =>
  toConversationView({ id, kind, title, ...extra });

const direct = chat("d1", "direct", "Анна Смирнова", { unread: 2, last_body: "Созвон в 10" });
const group = chat("g1", "group", "Project Team", { unread: 5, last_body: " отчёт готов" });
const general = chat("n1", "general", "Общий чат", { unread: 1 });
const channel = chat("c1", "channel", "Новости", { unread: 7 });
const saved = chat("s1", "saved", "Избранное");
const all = [direct, group, general, channel, saved];
const folders = [{ id: "f1", name: "Работа", conv_ids: ["g1", "c1"] }];

const ids = (list: { id: string }[]) => list.map((c) => c.id);

describe("conversation list by folder tab", () => {
  it.each([
    ["all", ["d1", "g1", "n1", "c1", "s1"]],
    ["personal", ["d1", "s1"]],
    ["groups", ["g1", "n1"]],
    ["f1", ["g1", "c1"]],
    ["deleted-folder", ["d1", "g1", "n1", "c1", "s1"]],
  ])("%s shows %j", (folderId, expected) => {
    expect(ids(listedConversations(all, folderId, folders, ""))).toEqual(expected);
  });
});

describe("conversation list by search", () => {
  it.each([
    ["", ["d1", "g1", "n1", "c1", "s1"]],
    ["   ", ["d1", "g1", "n1", "c1", "s1"]],
    ["project", ["g1"]],
    ["СОЗВОН", ["d1"]],
    [" отчёт", ["g1"]],
    [" анна", []],
    ["ничего такого", []],
  ])("%j shows %j", (query, expected) => {
    expect(ids(listedConversations(all, "all", folders, query))).toEqual(expected);
  });

  it("matches the service's last preview, not the preview computed from loaded messages", () => {
    const loaded = {
      ...direct,
      messages: [toMessageView({ id: "m1", body: "свежий текст", is_own: true })],
    };
    expect(listedConversations([loaded], "all", [], "свежий")).toEqual([]);
    expect(listedConversations([loaded], "all", [], "созвон")).toEqual([loaded]);
  });
});

describe("tab unread totals", () => {
  it.each([
    ["all", 15],
    ["personal", 2],
    ["groups", 6],
    ["f1", 12],
  ])("%s counts %d", (folderId, expected) => {
    expect(tabUnreadTotal(all, folderId, folders)).toBe(expected);
  });
});
