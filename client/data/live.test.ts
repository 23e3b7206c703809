import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  handleLiveEvent,
  keepLiveConnection,
  liveStreamUrl,
  openLiveConnection,
  reconnectDelay,
} from "./live";
import { conversations } from "./state";
import { startTestService, until, type TestService } from "./testService";
import { savedPlaceholder, toConversationView } from "./viewModels";

describe("openLiveConnection", () => {
  let service: TestService;
  beforeAll(async () => {
    service = await startTestService();
  });
  afterAll(() => service.stop());

  it("builds the stream address from the origin and the encoded token", () => {
    expect(liveStreamUrl("https://velk.example", "a b/c")).toBe(
      "wss://velk.example/v2/comm/ws?token=a%20b%2Fc",
    );
    expect(liveStreamUrl("http://127.0.0.1:8787", "t")).toBe(
      "ws://127.0.0.1:8787/v2/comm/ws?token=t",
    );
  });

  it("opens nothing for an empty token", () => {
    expect(
      openLiveConnection(
        "",
        () => {},
        () => {},
        service.origin,
      ),
    ).toBeNull();
  });

  it("hands over each JSON frame, drops the rest, and reports open and close", async () => {
    const events: unknown[] = [];
    const states: boolean[] = [];
    openLiveConnection(
      "tok en",
      (e) => events.push(e),
      (s) => states.push(s),
      service.origin,
    );
    await until(() => states.length === 1);
    expect(states).toEqual([true]);
    expect(service.streamTokens.at(-1)).toBe("tok en");

    service.broadcast("not json");
    service.broadcast('{"type":"typing"}');
    await until(() => events.length === 1);
    expect(events).toEqual([{ type: "typing" }]);

    service.dropStreams();
    await until(() => states.length === 2);
    expect(states).toEqual([true, false]);
  });

  it("reports false when the stream cannot be reached", async () => {
    const states: boolean[] = [];
    openLiveConnection(
      "t",
      () => {},
      (s) => states.push(s),
      "http://127.0.0.1:9",
    );
    await until(() => states.length > 0);
    expect(states.every((s) => s === false)).toBe(true);
  });
});

describe("reconnection", () => {
  let service: TestService;
  beforeAll(async () => {
    service = await startTestService();
  });
  afterAll(() => service.stop());

  it.each([
    [0, 0.5, 1000],
    [1, 0.5, 2000],
    [3, 0.5, 8000],
    [4, 0.5, 16000],
    [5, 0.5, 30000],
    [12, 0.5, 30000],
    [0, 0, 800],
    [0, 1, 1200],
    [4, 1, 19200],
    [5, 1, 30000],
  ])("waits before attempt %i (random %f) %i ms", (attempt, random, wait) => {
    expect(reconnectDelay(attempt, () => random)).toBe(wait);
  });

  function watch(delayOf?: (attempt: number) => number) {
    const states: boolean[] = [];
    let reopened = 0;
    const connection = keepLiveConnection(
      "t",
      { onEvent: () => {}, onState: (open) => states.push(open), onReopen: () => (reopened += 1) },
      service.origin,
      delayOf,
    )!;
    return { connection, states, reopened: () => reopened };
  }

  it("reopens after the service drops it, and says so once it is open again", async () => {
    const waits: number[] = [];
    const live = watch((attempt) => (waits.push(attempt), 20));
    await until(() => live.states.length === 1);
    expect(live.reopened()).toBe(0);
    service.dropStreams();
    await until(() => live.reopened() === 1 && service.openStreams() === 1);
    service.dropStreams();
    await until(() => live.reopened() === 2);
    expect(live.states.at(-1)).toBe(true);
    // A successful open starts the waits from the beginning again.
    expect(waits).toEqual([0, 0]);
    live.connection.close();
    await until(() => service.openStreams() === 0);
  });

  it("reopens at once when the network comes back, and not at all once closed", async () => {
    const live = watch(() => 600_000);
    await until(() => service.openStreams() === 1);
    service.dropStreams();
    await until(() => live.states.at(-1) === false);
    window.dispatchEvent(new Event("online"));
    await until(() => live.reopened() === 1);

    live.connection.close();
    await until(() => service.openStreams() === 0);
    const opened = service.streamTokens.length;
    window.dispatchEvent(new Event("online"));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(service.streamTokens.length).toBe(opened);
  });
});

describe("handleLiveEvent", () => {
  const message = (id: string, fields: object = {}) => ({ id, body: `text ${id}`, ...fields });
  const event = (conversationId: unknown, msg: object) => ({
    type: "message",
    conversation_id: conversationId,
    message: msg,
  });
  const conv = (id: string) => conversations.value.find((c) => c.id === id)!;

  beforeEach(() => {
    conversations.value = [
      savedPlaceholder(),
      toConversationView({ id: "42", title: "Команда", unread: 3, last_body: "old" }),
      toConversationView({ id: "7", title: "Other" }),
    ];
  });

  it("appends to the matching conversation, comparing ids as text, and counts it unread", () => {
    handleLiveEvent(event(42, message("m1", { created_at: "2026-01-01T10:00:00Z" })));
    expect(conv("42").messages.map((m) => m.id)).toEqual(["m1"]);
    expect(conv("42").lastPreview).toBe("text m1");
    expect(conv("42").unread).toBe(4);
    expect(conv("7").messages).toEqual([]);
  });

  it("keeps one copy of a message announced twice, still updating preview and time", () => {
    handleLiveEvent(event("42", message("m1")));
    handleLiveEvent(
      event("42", message("m1", { body: "", attachments: [{ id: "a" }], created_at: "x" })),
    );
    expect(conv("42").messages).toHaveLength(1);
    expect(conv("42").lastPreview).toBe("Вложение");
    expect(conv("42").lastTime).toBe("");
  });

  it.each([
    ["another type", { type: "typing", conversation_id: "42", message: message("m") }],
    ["no conversation id", { type: "message", conversation_id: "", message: message("m") }],
    ["no message", { type: "message", conversation_id: "42" }],
    ["an unlisted conversation", event("99", message("m"))],
    ["a value that is not an object", "message"],
  ])("drops %s", (_, dropped) => {
    const before = conversations.value;
    handleLiveEvent(dropped);
    expect(conversations.value).toBe(before);
  });
});
