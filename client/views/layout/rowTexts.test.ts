import { describe, expect, it } from "vitest";
import { toConversationView, toMessageView } from "../../data/viewModels";
import { connectionPillText, menuStatusLine, rowPreview, rowTime } from "./rowTexts";

const chat = (extra: object, messages: object[] = []) => ({
  ...toConversationView({ id: "d1", title: "Анна", updated_at: "", ...extra }),
  messages: messages.map((m, i) => toMessageView({ id: `m${i}`, ...m })),
});

describe("conversation row", () => {
  it.each([
    ["no messages, no preview", chat({}), "Нет сообщений"],
    ["service preview", chat({ last_body: "До завтра" }), "До завтра"],
    ["last loaded message of another", chat({ last_body: "x" }, [{ body: "Привет" }]), "Привет"],
    ["own message", chat({}, [{ body: "Ок", is_own: true }]), "Вы: Ок"],
    [
      "own message with only attachments",
      chat({}, [{ body: "", is_own: true, attachments: [{ id: "a" }] }]),
      "Вы: 📎 Вложение",
    ],
  ])("previews %s", (_name, conversation, expected) => {
    expect(rowPreview(conversation)).toBe(expected);
  });

  it("takes the time of the last loaded message, else the conversation's", () => {
    const withMessage = chat({ updated_at: "bad" }, [{ created_at: "2024-05-01T09:05:00" }]);
    expect(rowTime(withMessage)).toBe("09:05");
    expect(rowTime(chat({ updated_at: "2024-05-01T17:40:00" }))).toBe("17:40");
    expect(rowTime(chat({ updated_at: "not a date" }))).toBe("");
  });
});

describe("account texts", () => {
  const named = { token: "t", user: { name: "Анна", username: "anna" } };
  const nickOnly = { token: "t", user: { username: "anna" } };
  const bare = { token: "t", user: {} };

  it.each([
    [true, named, "● В сети • Анна", "● Анна"],
    [false, named, "● Подключение • Анна", "○ Анна"],
    [true, nickOnly, "● В сети • anna", "● anna"],
    [false, nickOnly, "● Подключение • anna", "○ Синхронизация"],
    [true, bare, "● В сети • Аккаунт", "● Аккаунт"],
    [false, null, "● Подключение • Аккаунт", "Войти в аккаунт"],
  ])("live %s, %j: menu %j, pill %j", (live, session, menu, pill) => {
    expect(menuStatusLine(live, session)).toBe(menu);
    expect(connectionPillText(live, session)).toBe(pill);
  });
});
