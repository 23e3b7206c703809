import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "./fakeHost";
import { handleLiveEvent } from "./live";
import {
  NEUTRAL_BODY,
  notificationFor,
  startDesktopAttention,
  type NotificationContext,
} from "./notifications";
import {
  activeConversationId,
  conversations,
  folders,
  mutedFolderIds,
  notifDesktop,
  notifPreview,
  notifSound,
} from "./state";
import { savedPlaceholder, toConversationView, toMessageView } from "./viewModels";

const team = toConversationView({ id: "42", title: "Команда", kind: "group" });
const anna = toConversationView({ id: "7", title: "Анна", kind: "direct" });
const fromAnna = toMessageView({ id: "m1", body: "Привет", sender_name: "Анна" });

describe("notificationFor", () => {
  const context: NotificationContext = {
    desktop: true,
    preview: true,
    sound: true,
    windowFocused: false,
    openConversationId: "42",
    folders: [{ id: "f1", name: "Работа", conv_ids: ["42"] }],
    mutedFolderIds: [],
  };

  it.each([
    ["the switch is off", anna, fromAnna, { desktop: false }],
    ["the message is own", anna, { ...fromAnna, out: true }, {}],
    ["the window has the focus on that conversation", team, fromAnna, { windowFocused: true }],
    ["the conversation is muted", { ...anna, muted: true }, fromAnna, {}],
    ["a muted folder holds the conversation", team, fromAnna, { mutedFolderIds: ["f1"] }],
  ])("shows none when %s", (_, conversation, message, changes) => {
    expect(notificationFor(conversation, message, { ...context, ...changes })).toBeNull();
  });

  it.each([
    ["a direct chat's text", anna, fromAnna, {}, "Привет"],
    ["the sender in a group", team, fromAnna, {}, "Анна: Привет"],
    ["an attachment without text", anna, { ...fromAnna, text: "" }, {}, "📎 Вложение"],
    ["no text with the preview off", anna, fromAnna, { preview: false }, NEUTRAL_BODY],
    ["the open chat while the window is elsewhere", team, fromAnna, {}, "Анна: Привет"],
    ["another chat in a focused window", anna, fromAnna, { windowFocused: true }, "Привет"],
    ["a chat of a muted folder's neighbour", anna, fromAnna, { mutedFolderIds: ["f1"] }, "Привет"],
  ])("shows %s", (_, conversation, message, changes, body) => {
    expect(notificationFor(conversation, message, { ...context, ...changes })).toEqual({
      conversationId: conversation.id,
      title: conversation.title,
      body,
      sound: true,
    });
  });

  it("asks for the sound only with its switch on", () => {
    expect(notificationFor(anna, fromAnna, { ...context, sound: false })?.sound).toBe(false);
  });
});

describe("live messages on the desktop", () => {
  let host: FakeHost;
  const event = (conversationId: string, message: object) => ({
    type: "message",
    conversation_id: conversationId,
    message,
  });
  const unreadOf = (id: string) => conversations.value.find((c) => c.id === id)!.unread;

  beforeEach(() => {
    host = installFakeHost()
      .on("velk_notify", () => null)
      .on("velk_close_notification", () => null)
      .on("velk_set_unread_count", () => null);
    conversations.value = [savedPlaceholder(), { ...team, unread: 2 }, anna];
    folders.value = [];
    mutedFolderIds.value = [];
    activeConversationId.value = "saved";
    notifDesktop.value = notifPreview.value = notifSound.value = true;
  });
  let stop: () => void;
  beforeEach(() => {
    stop = startDesktopAttention();
  });
  afterEach(() => {
    stop();
    host.uninstall();
    vi.restoreAllMocks();
  });
  const closed = () => host.callsTo("velk_close_notification").map((c) => c.args.conversationId);

  it("counts a message unread and notifies once, however often it is announced", () => {
    const message = { id: "m9", body: "Созвон в 10", sender_name: "Анна" };
    handleLiveEvent(event("42", message));
    handleLiveEvent(event("42", message));
    expect(unreadOf("42")).toBe(3);
    expect(host.callsTo("velk_notify").map((c) => c.args)).toEqual([
      {
        conversationId: "42",
        title: "Команда",
        body: "Анна: Созвон в 10",
        sound: true,
        onClick: expect.any(Number),
      },
    ]);
  });

  it("leaves the count and the desktop alone for own messages and the open conversation", () => {
    handleLiveEvent(event("42", { id: "m1", body: "моё", is_own: true }));
    activeConversationId.value = "7";
    handleLiveEvent(event("7", { id: "m2", body: "вижу" }));
    expect(unreadOf("42")).toBe(2);
    expect(unreadOf("7")).toBe(0);
    expect(host.callsTo("velk_notify")).toEqual([]);
  });

  it("opens the clicked notification's conversation", () => {
    handleLiveEvent(event("42", { id: "m3", body: "Созвон" }));
    const [{ args }] = host.callsTo("velk_notify");
    host.sendToChannel(args.onClick, { conversationId: "42" });
    expect(activeConversationId.value).toBe("42");
    expect(unreadOf("42")).toBe(0);
    host.sendToChannel(args.onClick, { conversationId: "gone" });
    expect(activeConversationId.value).toBe("42");
  });

  it("takes a notification off the screen once its conversation is opened", () => {
    handleLiveEvent(event("42", { id: "m5", body: "Созвон" }));
    activeConversationId.value = "7";
    expect(closed()).toEqual([]);
    activeConversationId.value = "42";
    handleLiveEvent(event("42", { id: "m6", body: "уже видно" }));
    activeConversationId.value = "7";
    activeConversationId.value = "42";
    expect(closed()).toEqual(["42"]);
  });

  it("takes the open conversation's notification off the screen when the window comes back", () => {
    activeConversationId.value = "7";
    vi.spyOn(document, "hasFocus").mockReturnValue(false);
    handleLiveEvent(event("7", { id: "m7", body: "пока окно в стороне" }));
    handleLiveEvent(event("7", { id: "m8", body: "и ещё" }));
    expect(host.callsTo("velk_notify")).toHaveLength(2);
    expect(closed()).toEqual([]);
    window.dispatchEvent(new Event("focus"));
    window.dispatchEvent(new Event("focus"));
    expect(closed()).toEqual(["7"]);
  });

  it("shows the total unread count on the desktop whenever it changes", () => {
    handleLiveEvent(event("7", { id: "m4", body: "ещё" }));
    handleLiveEvent(event("7", { id: "m4", body: "ещё" }));
    conversations.value = [savedPlaceholder()];
    expect(host.callsTo("velk_set_unread_count").map((c) => c.args.count)).toEqual([2, 3, 0]);
  });
});
