import { beforeEach, describe, expect, it } from "vitest";
import {
  addToOutbox,
  bindOutbox,
  CLOCK_SLACK_MS,
  findConfirmations,
  outboxEntriesOf,
  removeFromOutbox,
  type OutboxEntry,
} from "./outbox";
import type { MessageRecord } from "./types";

const SENT_AT = Date.parse("2026-12-17T10:00:00Z");

function entry(localId: string, extra: Partial<OutboxEntry> = {}): OutboxEntry {
  return {
    localId,
    conversationId: "c1",
    text: "Привет",
    topicId: "",
    serviceTopicId: null,
    replyId: null,
    replyTo: null,
    attachments: [],
    firstAttemptAt: SENT_AT,
    earlierIds: [],
    delivery: "failed",
    ...extra,
  };
}

function stored(id: string, extra: Partial<MessageRecord> = {}): MessageRecord {
  return {
    id,
    is_own: true,
    body: "Привет",
    created_at: new Date(SENT_AT + 500).toISOString(),
    ...extra,
  };
}

const file = (id: string) => ({
  id,
  filename: `${id}.png`,
  media_type: "image/png",
  size: 1,
  url: "",
});

describe("findConfirmations", () => {
  it.each([
    ["an own copy stored after the attempt", stored("9"), true],
    [
      "the text in `text` rather than `body`",
      stored("9", { body: undefined, text: "Привет" }),
      true,
    ],
    ["a stored copy without a time", stored("9", { created_at: undefined }), true],
    [
      "a service clock a little behind ours",
      stored("9", { created_at: new Date(SENT_AT - 5_000).toISOString() }),
      true,
    ],
    ["someone else's message", stored("9", { is_own: false }), false],
    ["another text", stored("9", { body: "Привет!" }), false],
    [
      "an older own message",
      stored("9", { created_at: new Date(SENT_AT - CLOCK_SLACK_MS - 1).toISOString() }),
      false,
    ],
    ["a look-alike the conversation held before", stored("earlier"), false],
    ["attachments the message did not have", stored("9", { attachments: [file("a1")] }), false],
  ])("%s: %s", (_, record, confirms) => {
    const found = findConfirmations([entry("m-1", { earlierIds: ["earlier"] })], [record]);
    expect(found.has("m-1")).toBe(confirms);
  });

  it("matches attachments by id in any order", () => {
    const withFiles = entry("m-1", { text: "", attachments: [file("a1"), file("a2")] });
    const record = stored("9", { body: "", attachments: [file("a2"), file("a1")] });
    expect(findConfirmations([withFiles], [record]).get("m-1")).toBe(record);
    expect(findConfirmations([withFiles], [{ ...record, attachments: [file("a1")] }]).size).toBe(0);
  });

  it("lets one stored message confirm only one of two identical sends, the older", () => {
    const older = entry("m-1");
    const newer = entry("m-2", { firstAttemptAt: SENT_AT + 100 });
    const found = findConfirmations([newer, older], [stored("9")]);
    expect([...found.keys()]).toEqual(["m-1"]);
    expect(findConfirmations([newer, older], [stored("9"), stored("10")]).size).toBe(2);
  });
});

describe("the stored outbox", () => {
  beforeEach(() => {
    localStorage.clear();
    bindOutbox(null);
  });

  it("comes back for its user only, a message that was on its way as failed", () => {
    bindOutbox("vika");
    addToOutbox(entry("m-1", { delivery: "sending" }));
    addToOutbox(entry("m-2", { conversationId: "c2" }));
    bindOutbox("boris");
    expect(outboxEntriesOf("c1")).toEqual([]);

    bindOutbox("vika");
    expect(outboxEntriesOf("c1")).toEqual([entry("m-1", { delivery: "failed" })]);
    expect(outboxEntriesOf("c2").map((e) => e.localId)).toEqual(["m-2"]);
  });

  it("a confirmed id can no longer confirm a look-alike still waiting", () => {
    bindOutbox("vika");
    addToOutbox(entry("m-1"));
    addToOutbox(entry("m-2", { firstAttemptAt: SENT_AT + 100 }));
    removeFromOutbox("m-1", "9");
    expect(findConfirmations(outboxEntriesOf("c1"), [stored("9")]).size).toBe(0);
  });

  it.each([
    ["text that is not JSON", "{"],
    ["an object", '{"localId": "m-1"}'],
    ["entries without their fields", '[{"localId": "m-1"}, 7, null]'],
  ])("an unreadable entry (%s) yields an empty outbox", (_, text) => {
    localStorage.setItem("velk_outbox_v1:vika", text);
    bindOutbox("vika");
    expect(outboxEntriesOf("c1")).toEqual([]);
  });
});
