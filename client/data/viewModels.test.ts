import { afterEach, describe, expect, it, vi } from "vitest";
import type { ConversationRecord } from "./types";
import { formatClock, savedPlaceholder, toConversationView, toMessageView } from "./viewModels";

afterEach(() => vi.useRealTimers());

describe("toConversationView", () => {
  it.each<[string, ConversationRecord, Partial<ReturnType<typeof toConversationView>>]>([
    [
      "an untitled direct chat",
      { id: "a1b2c3d4" },
      {
        title: "Диалог a1b2c3",
        initials: "ДA",
        kind: "direct",
        color: "#16a34a",
        status: "Личный чат",
        p2p: true,
      },
    ],
    [
      "a group with members",
      { id: "g", title: "Project Team", kind: "group", members_count: 12 },
      { initials: "PT", color: "#0284c7", status: "Группа • 12 участн." },
    ],
    [
      "a general conversation without a count",
      { id: "g", title: "team", kind: "general" },
      { initials: "TE", color: "#0284c7", status: "Группа • онлайн" },
    ],
    [
      "a channel",
      { id: "k", title: "News", kind: "channel" },
      { status: "Личный чат", color: "#16a34a" },
    ],
    [
      "saved messages",
      { id: "s", title: "Project Team", kind: "saved" },
      { initials: "★", color: "#2563eb", status: "Сохранённые сообщения", p2p: false },
    ],
    ["an emoji title", { id: "e", title: "🚀x" }, { initials: "🚀X" }],
    ["two words, the first an emoji", { id: "e2", title: "🚀 ракета" }, { initials: "🚀Р" }],
  ])("maps %s", (_, record, expected) => {
    expect(toConversationView(record)).toMatchObject(expected);
  });

  it("fills the remaining fields and leaves messages empty", () => {
    const view = toConversationView({
      id: "c",
      unread: 3,
      muted: true,
      description: "",
      avatar_url: "/a.png",
      last_body: "привет",
      updated_at: "not a date",
    });
    expect(view).toMatchObject({
      unread: 3,
      muted: true,
      pinnedText: null,
      avatarUrl: "/a.png",
      isRemote: true,
      online: true,
      lastPreview: "привет",
      lastTime: "",
      messages: [],
    });
    expect(toConversationView({ id: "c" })).toMatchObject({
      unread: 0,
      muted: false,
      lastPreview: "",
    });
  });
});

it("reads fields of the wrong type as text instead of failing", () => {
  const odd = {
    id: 42,
    title: 7,
    kind: null,
    last_body: { x: 1 },
  } as unknown as ConversationRecord;
  expect(toConversationView(odd)).toMatchObject({
    id: "42",
    title: "7",
    kind: "direct",
    lastPreview: "",
  });
  const message = toMessageView({ id: "m", body: 5, sender_name: 3, reply_text: [] } as never);
  expect(message).toMatchObject({ text: "5", sender: "3", replyTo: null });
});

describe("toMessageView", () => {
  it.each([
    ["body wins, even when empty", { body: "", text: "old" }, ""],
    ["text when body is absent", { text: "old" }, "old"],
    ["text when body is null", { body: null, text: "old" }, "old"],
    ["empty when both are missing", {}, ""],
  ])("text: %s", (_, fields, text) => {
    expect(toMessageView({ id: "m", ...fields }).text).toBe(text);
  });

  it("names the sender and the reply author when the service does not", () => {
    expect(toMessageView({ id: "1", is_own: true }).sender).toBe("Вы");
    expect(toMessageView({ id: "2" }).sender).toBe("Участник");
    expect(toMessageView({ id: "3", reply_text: "вопрос" }).replyTo).toEqual({
      author: "Сообщение",
      text: "вопрос",
    });
    expect(toMessageView({ id: "4", reply_author: "", reply_text: "" }).replyTo).toBeNull();
  });

  it("reads counts, topic and lists defensively", () => {
    const view = toMessageView({
      id: 5 as unknown as string,
      views_count: 4,
      topic_id: "t1",
      reactions: "x" as never,
      attachments: [{ id: "a", filename: "f", media_type: "image/png", size: 1, url: "/u" }],
    });
    expect(view).toMatchObject({
      id: "5",
      viewsCount: 4,
      topicId: "t1",
      reactions: [],
      read: true,
    });
    expect(view.attachments).toHaveLength(1);
    expect(toMessageView({ id: "6" })).toMatchObject({ viewsCount: 0, topicId: "", out: false });
  });
});

describe("formatClock", () => {
  it("gives local HH:MM, now for no value and nothing for an unparsable one", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 0, 2, 21, 7));
    expect(formatClock(new Date(2026, 0, 1, 9, 5).toISOString())).toBe("09:05");
    expect(formatClock(undefined)).toBe("21:07");
    expect(formatClock("")).toBe("21:07");
    expect(formatClock("yesterday-ish")).toBe("");
  });
});

it("the saved placeholder is the local notes conversation with its one message", () => {
  const placeholder = savedPlaceholder();
  expect(placeholder).toMatchObject({
    id: "saved",
    title: "Избранное",
    status: "Локальные заметки",
    online: false,
  });
  expect(placeholder.isRemote).toBeUndefined();
  expect(placeholder.messages).toEqual([
    expect.objectContaining({ id: "m1", sender: "Вы", out: true, time: "05:10" }),
  ]);
});
