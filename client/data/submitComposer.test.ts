import { describe, expect, it } from "vitest";
import * as state from "./state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  openedMessages,
  serviceCalls,
  settle,
  signedInWith,
} from "./testClient";
import type { FakeHost } from "./fakeHost";
import { CALL_TEXT } from "../views/composer/fixedTexts";
import { submitComposer } from "./submitComposer";

let host: FakeHost;
freshStateEachTest();

const team = () => chat("c1", "Project Team", [message("1", "Привет")]);

describe("submitComposer", () => {
  it.each([["   "], ["\n\n "]])("does not send the blank text %j and keeps it", async (text) => {
    host = fakeService(() => httpAnswer(201, {}));
    signedInWith(team());
    state.composerText.value = text;
    submitComposer();
    await settle();
    expect(openedMessages()).toHaveLength(1);
    expect(state.composerText.value).toBe(text);
    expect(host.calls).toHaveLength(0);
  });

  it("shows the message at once and takes the service's id when it answers", async () => {
    let answer!: (result: ReturnType<typeof httpAnswer>) => void;
    host = fakeService(() => new Promise((resolve) => (answer = resolve)));
    signedInWith(team(), chat("c2", "Другой"));
    state.composerText.value = "  Всем привет  ";
    state.replyTarget.value = { id: "1", author: "Анна", text: "Привет" };
    state.emojiPickerOpen.value = true;
    state.composerError.value = "старое";

    submitComposer();
    const [, sent] = openedMessages();
    expect(sent).toMatchObject({
      sender: "Вы",
      out: true,
      read: true,
      text: "Всем привет",
      replyTo: { author: "Анна", text: "Привет" },
    });
    expect(sent.id).toMatch(/^m-\d+$/);
    expect(state.composerText.value).toBe("");
    expect(state.replyTarget.value).toBeNull();
    expect(state.emojiPickerOpen.value).toBe(false);
    expect(state.composerError.value).toBeNull();
    expect(state.conversations.value[0].lastPreview).toBe("Всем привет");

    // The user opens another conversation before the service answers.
    state.activeConversationId.value = "c2";
    answer(httpAnswer(201, { message: { id: 77 } }));
    await settle();
    expect(serviceCalls(host)).toEqual([
      {
        line: "POST /v2/comm/v1/conversations/c1/messages",
        json: { body: "Всем привет", reply_id: "1" },
      },
    ]);
    expect(openedMessages("c1").map((m) => m.id)).toEqual(["1", "77"]);
  });

  it("keeps a message the service refused and says why", async () => {
    host = fakeService(() => httpAnswer(403, { detail: "Отправка запрещена" }));
    signedInWith(team());
    state.composerText.value = "Можно?";
    submitComposer();
    await settle();
    expect(state.composerError.value).toBe("Не отправлено: Отправка запрещена");
    expect(openedMessages()[1]).toMatchObject({ text: "Можно?" });
    expect(openedMessages()[1].id).toMatch(/^m-/);
  });

  it("reports a host failure in the error line", async () => {
    host = fakeService(() => {
      throw "Ошибка сети: connection refused";
    });
    signedInWith(team());
    submitComposer("Тест");
    await settle();
    expect(state.composerError.value).toBe("Не отправлено: Ошибка сети: connection refused");
  });

  it("keeps one copy when the live stream delivered the stored message first", async () => {
    host = fakeService(async () => {
      state.conversations.value = state.conversations.value.map((c) => ({
        ...c,
        messages: [...c.messages, message("srv-9", "Эхо", { out: true })],
      }));
      return httpAnswer(201, { id: "srv-9" });
    });
    signedInWith(team());
    submitComposer("Эхо");
    await settle();
    expect(openedMessages().map((m) => m.id)).toEqual(["1", "srv-9"]);
  });

  it.each([
    [
      "one topic: the service hears of none",
      [{ id: "t1", title: "Дизайн", icon: "🎨" }],
      undefined,
    ],
    [
      "several topics: the selected one is sent",
      [
        { id: "general", title: "Общее", icon: "💬" },
        { id: "t1", title: "Дизайн", icon: "🎨" },
      ],
      "t1",
    ],
  ])("%s", async (_name, topics, sentTopic) => {
    host = fakeService(() => httpAnswer(201, { id: "s1" }));
    signedInWith(team());
    state.topics.value = topics;
    state.activeTopicId.value = "t1";
    submitComposer("В тему");
    await settle();
    expect(serviceCalls(host)[0].json.topic_id).toBe(sentTopic);
    expect(openedMessages()[1].topicId).toBe("t1");
  });

  it("saves an edit in place and reports a failed save", async () => {
    host = fakeService(() => httpAnswer(500));
    signedInWith(chat("c1", "Project Team", [message("5", "Старый", { out: true })]));
    state.editTarget.value = { id: "5", text: "Старый" };
    state.composerText.value = "Новый";
    submitComposer();
    expect(openedMessages()).toEqual([expect.objectContaining({ id: "5", text: "Новый" })]);
    expect(state.editTarget.value).toBeNull();
    expect(state.composerText.value).toBe("");
    await settle();
    expect(serviceCalls(host)).toEqual([
      { line: "PATCH /v2/comm/v1/conversations/c1/messages/5", json: { body: "Новый" } },
    ]);
    expect(state.composerError.value).toBe("Не сохранено: HTTP 500");
    expect(openedMessages()[0].text).toBe("Новый");
  });

  it("leaves an edit alone when the text is empty or the call button sends", async () => {
    host = fakeService(() => httpAnswer(201, { id: "s2" }));
    signedInWith(chat("c1", "Project Team", [message("5", "Старый", { out: true })]));
    const edit = { id: "5", text: "Старый" };
    state.editTarget.value = edit;
    state.composerText.value = "  ";
    submitComposer();
    expect(state.editTarget.value).toBe(edit);

    state.composerText.value = "Правка";
    submitComposer(CALL_TEXT);
    await settle();
    expect(openedMessages().map((m) => m.text)).toEqual(["Старый", CALL_TEXT]);
    expect(state.editTarget.value).toBe(edit);
    expect(state.composerText.value).toBe("Правка");
  });

  it("keeps messages of the placeholder and of a guest on this machine", async () => {
    host = fakeService(() => httpAnswer(201, {}));
    state.guestPreview.value = true;
    submitComposer("Заметка");
    await settle();
    expect(openedMessages("saved").map((m) => m.text)).toHaveLength(2);
    expect(host.calls).toHaveLength(0);
  });

  it("maps each answer to its own message when two sends overlap", async () => {
    const pending: ((result: ReturnType<typeof httpAnswer>) => void)[] = [];
    host = fakeService(() => new Promise((resolve) => pending.push(resolve)));
    signedInWith(chat("c1", "Project Team"));
    submitComposer("первое");
    submitComposer("второе");
    pending[1](httpAnswer(201, { id: "B" }));
    pending[0](httpAnswer(201, { id: "A" }));
    await settle();
    expect(openedMessages().map((m) => `${m.id}:${m.text}`)).toEqual(["A:первое", "B:второе"]);
  });
});
