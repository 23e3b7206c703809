import { describe, expect, it } from "vitest";
import { conversations, forwardDraft } from "./state";
import {
  chooseForwardTarget,
  chooseForwardTopic,
  openForwardDialog,
  submitForward,
} from "./forwarding";
import {
  chat,
  deferred,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  serviceCalls,
  settle,
  signedInWith,
  signedOut,
} from "../views/manage/testSupport";
import type { FakeHost } from "./fakeHost";

const TOPICS = "GET /v2/comm/v1/groups/g1/topics";
const FORWARD = "POST /v2/comm/v1/conversations/d1/messages/m1/forward";
const topicList = (...titles: string[]) =>
  httpAnswer(200, {
    items: titles.map((title, i) => ({ id: i ? `t${i}` : "general", title, icon: "💬" })),
  });

let host: FakeHost | undefined;
freshStateEachTest();

describe("forward dialog", () => {
  it("aims at the first other remote conversation and loads a group's topics", async () => {
    signedInWith(chat("d1", "Анна", "direct"), chat("g1", "Project Team"));
    host = fakeService({ [TOPICS]: () => topicList("Общее", "Релизы") });
    openForwardDialog(message("m1", ""));
    expect(forwardDraft.value).toMatchObject({
      msgId: "m1",
      preview: "📎 Вложение",
      targetConvId: "g1",
      targetTopicId: "general",
      loadingTopics: true,
    });
    await settle();
    expect(forwardDraft.value?.loadingTopics).toBe(false);
    expect(forwardDraft.value?.targetTopics.map((t) => t.title)).toEqual(["Общее", "Релизы"]);

    chooseForwardTopic("t1");
    host.on("velk_fetch", () => httpAnswer(200, {}));
    await submitForward();
    expect(serviceCalls(host).at(-1)).toEqual({
      line: FORWARD,
      json: { target_conversation_id: "g1", target_topic_id: "t1" },
    });
    expect(forwardDraft.value).toBeNull();
  });

  it("drops a group's topics that arrive after another target was chosen", async () => {
    signedInWith(
      chat("d1", "Анна", "direct"),
      chat("g1", "Project Team"),
      chat("d2", "Борис", "direct"),
    );
    const late = deferred<ReturnType<typeof httpAnswer>>();
    host = fakeService({ [TOPICS]: () => late.promise });
    openForwardDialog(message("m1", "Привет"));
    chooseForwardTarget("d2");
    late.resolve(topicList("Общее", "Релизы"));
    await settle();
    expect(forwardDraft.value).toMatchObject({
      targetConvId: "d2",
      targetTopics: [],
      loadingTopics: false,
    });
  });

  it("forwards into the open conversation when it is the only one, then reloads it", async () => {
    signedInWith(
      chat("d1", "Анна", "direct"),
      chat("saved", "Избранное", "saved", { isRemote: undefined }),
    );
    host = fakeService({
      [FORWARD]: () => httpAnswer(200, {}),
      "GET /v2/comm/v1/conversations/d1/messages": () =>
        httpAnswer(200, [{ id: "m9", body: "перенесено" }]),
    });
    openForwardDialog(message("m1", "Привет"));
    expect(forwardDraft.value?.targetConvId).toBe("d1");
    await submitForward();
    expect(serviceCalls(host).map((c) => c.line)).toEqual([
      FORWARD,
      "GET /v2/comm/v1/conversations/d1/messages",
    ]);
    expect(conversations.value[0].messages.map((m) => m.text)).toEqual(["перенесено"]);
  });

  it("shows a failure in the dialog and lets the user try again", async () => {
    signedInWith(chat("d1", "Анна", "direct"), chat("d2", "Борис", "direct"));
    host = fakeService({ [FORWARD]: () => httpAnswer(403, { detail: "Нет доступа" }) });
    openForwardDialog(message("m1", "Привет"));
    const sending = submitForward();
    expect(forwardDraft.value?.sending).toBe(true);
    await sending;
    expect(forwardDraft.value).toMatchObject({ sending: false, error: "Нет доступа" });
    host.on("velk_fetch", () => Promise.reject("Ошибка сети: connection refused"));
    await submitForward();
    expect(forwardDraft.value?.error).toBe("Ошибка сети: connection refused");
  });

  it.each([
    ["signed out", () => signedOut()],
    [
      "in the local placeholder",
      () => signedInWith(chat("saved", "Избранное", "saved", { isRemote: undefined })),
    ],
  ])("does nothing when %s", (_name, arrange) => {
    arrange();
    openForwardDialog(message("m1", "Привет"));
    expect(forwardDraft.value).toBeNull();
  });
});
