// Sending through the outbox with the composer, over a fake host that plays the service.
import { beforeEach, describe, expect, it } from "vitest";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  openedMessages,
  resetState,
  serviceCalls,
  settle,
  signedInWith,
} from "./testClient";
import { submitComposer } from "./submitComposer";
import { discardUnsent, retryDelivery } from "./delivery";
import type { FakeHost } from "./fakeHost";
import type { HttpResult } from "./host";
import { loadConversation } from "./flows";
import { handleLiveEvent } from "./live";
import { bindOutbox, outboxEntriesOf } from "./outbox";
import * as state from "./state";

const SEND = "POST /v2/comm/v1/conversations/c1/messages";
const LOAD = "GET /v2/comm/v1/conversations/c1/messages";

let host: FakeHost;
/** What the fake service answers, by "METHOD path"; each entry is used up in order. */
let answers: Record<string, (HttpResult | Promise<HttpResult>)[]>;

freshStateEachTest();
beforeEach(() => {
  localStorage.clear();
  bindOutbox("vika");
  answers = {};
  host = fakeService((request) => {
    const line = `${request.method} ${new URL(request.url).pathname}`;
    return answers[line]?.shift() ?? httpAnswer(404, { detail: `no answer for ${line}` });
  });
  signedInWith(chat("c1", "Project Team", [message("1", "Привет", { out: true })]));
});

const sentLater = (id: string, body: string) => ({
  id,
  body,
  is_own: true,
  created_at: new Date(Date.now() + 1000).toISOString(),
});
const shown = () => openedMessages().map((m) => `${m.id}:${m.text}:${m.delivery ?? "stored"}`);
const posts = () => serviceCalls(host).filter((c) => c.line === SEND);

describe("a message the service did not confirm", () => {
  it("stays as failed with its text, and comes back after a restart", async () => {
    answers[SEND] = [httpAnswer(500, { detail: "Сбой" })];
    submitComposer("Важное");
    expect(openedMessages()[1].delivery).toBe("sending");
    await settle();
    const [failed] = outboxEntriesOf("c1");
    expect(shown()).toEqual(["1:Привет:stored", `${failed.localId}:Важное:failed`]);
    expect(state.composerError.value).toBe("Не отправлено: Сбой");

    // Restart: the state is gone; the outbox is read back from storage.
    bindOutbox(null);
    resetState();
    bindOutbox("vika");
    signedInWith(chat("c1", "Project Team"));
    answers[LOAD] = [httpAnswer(200, [{ id: "1", body: "Привет", is_own: true }])];
    await loadConversation("c1", "direct", "tok-1");
    expect(shown()).toEqual(["1:Привет:stored", `${failed.localId}:Важное:failed`]);
  });

  it.each([
    ["an empty answer", httpAnswer(201, "")],
    ["an empty record", httpAnswer(201, {})],
    ["a message without an id", httpAnswer(201, { message: { body: "Важное" } })],
    ["a body that is not JSON", httpAnswer(200, "OK")],
  ])("answered 2xx with %s is failed, not sent", async (_, answer) => {
    answers[SEND] = [answer];
    submitComposer("Важное");
    await settle();
    expect(openedMessages()[1].delivery).toBe("failed");
    expect(outboxEntriesOf("c1")).toHaveLength(1);
    expect(state.composerError.value).toBe(
      "Не отправлено: сервис не подтвердил сохранение сообщения",
    );
  });

  it("leaves the outbox once confirmed, under the service's id", async () => {
    answers[SEND] = [httpAnswer(201, { id: 55 })];
    submitComposer("Важное");
    await settle();
    expect(shown()).toEqual(["1:Привет:stored", "55:Важное:stored"]);
    expect(outboxEntriesOf("c1")).toEqual([]);
    expect(localStorage.getItem("velk_outbox_v1:vika")).toBe("[]");
  });
});

describe("retry", () => {
  async function failedSend(text: string): Promise<string> {
    answers[SEND] = [httpAnswer(503)];
    submitComposer(text);
    await settle();
    return outboxEntriesOf("c1")[0].localId;
  }

  it("confirms without sending when the service stored the message after all", async () => {
    const localId = await failedSend("Важное");
    answers[LOAD] = [httpAnswer(200, [{ id: "1", body: "Привет" }, sentLater("56", "Важное")])];
    await retryDelivery(localId);
    expect(posts()).toHaveLength(1);
    expect(shown()).toEqual(["1:Привет:stored", "56:Важное:stored"]);
    expect(outboxEntriesOf("c1")).toEqual([]);
  });

  it("sends once when the service does not hold it, with the same topic, reply and files", async () => {
    state.replyTarget.value = { id: "1", author: "Вы", text: "Привет" };
    const localId = await failedSend("Важное");
    answers[LOAD] = [httpAnswer(200, [{ id: "1", body: "Привет" }])];
    answers[SEND] = [httpAnswer(201, { id: "57" })];
    await retryDelivery(localId);
    expect(posts().map((p) => p.json)).toEqual([
      { body: "Важное", reply_id: "1" },
      { body: "Важное", reply_id: "1" },
    ]);
    expect(shown()).toEqual(["1:Привет:stored", "57:Важное:stored"]);
  });

  it("an own look-alike the conversation held before does not count as stored", async () => {
    const localId = await failedSend("Привет");
    answers[LOAD] = [httpAnswer(200, [{ id: "1", body: "Привет", is_own: true }])];
    answers[SEND] = [httpAnswer(201, { id: "58" })];
    await retryDelivery(localId);
    expect(posts()).toHaveLength(2);
  });

  it("sends nothing while the conversation cannot be read, and stays failed", async () => {
    const localId = await failedSend("Важное");
    answers[LOAD] = [httpAnswer(502)];
    await retryDelivery(localId);
    expect(posts()).toHaveLength(1);
    expect(openedMessages()[1].delivery).toBe("failed");
    expect(state.composerError.value).toBe("Не отправлено: HTTP 502");
  });

  it("a discarded message leaves the timeline and the outbox without a call", async () => {
    const localId = await failedSend("Важное");
    const calls = host.calls.length;
    expect(discardUnsent(localId)).toBe(true);
    expect(shown()).toEqual(["1:Привет:stored"]);
    expect(outboxEntriesOf("c1")).toEqual([]);
    expect(host.calls).toHaveLength(calls);
  });
});

describe("confirmation by what the service shows", () => {
  const live = (record: object) =>
    handleLiveEvent({ type: "message", conversation_id: "c1", message: record });

  it("an own message arriving live while the send hangs replaces its copy, and the answer adds none", async () => {
    let answer!: (result: HttpResult) => void;
    answers[SEND] = [new Promise((resolve) => (answer = resolve))];
    submitComposer("Важное");
    live(sentLater("60", "Важное"));
    expect(shown()).toEqual(["1:Привет:stored", "60:Важное:stored"]);
    answer(httpAnswer(201, { id: "60" }));
    await settle();
    expect(shown()).toEqual(["1:Привет:stored", "60:Важное:stored"]);
  });

  it("a failed message stored after all (a lost answer) is confirmed live, shown once", async () => {
    answers[SEND] = [Promise.reject("Ошибка сети: timed out")];
    submitComposer("Важное");
    await settle();
    expect(openedMessages()[1].delivery).toBe("failed");
    live(sentLater("61", "Важное"));
    live(sentLater("61", "Важное"));
    expect(shown()).toEqual(["1:Привет:stored", "61:Важное:stored"]);
    expect(outboxEntriesOf("c1")).toEqual([]);
  });

  it("a load that holds the stored message confirms it; an unsent one follows the loaded ones", async () => {
    answers[SEND] = [httpAnswer(500), httpAnswer(500)];
    submitComposer("Первое");
    submitComposer("Второе");
    await settle();
    answers[LOAD] = [httpAnswer(200, [{ id: "1", body: "Привет" }, sentLater("62", "Первое")])];
    await loadConversation("c1", "direct", "tok-1");
    const [unsent] = outboxEntriesOf("c1");
    expect(shown()).toEqual([
      "1:Привет:stored",
      "62:Первое:stored",
      `${unsent.localId}:Второе:failed`,
    ]);
  });
});
