import { describe, expect, it } from "vitest";
import { visibleMessages } from "./visibleMessages";

const msg = (id: string, topicId: string, text: string, sender = "Анна") => ({
  id,
  topicId,
  text,
  sender,
});

const messages = [
  msg("1", "", "Привет всем"),
  msg("2", "t-design", "Макет готов", "Борис"),
  msg("3", "", "Созвон в 10", "Борис"),
  msg("4", "t-design", "Отлично"),
];

const ids = (list: { id: string }[]) => list.map((m) => m.id);

describe("visibleMessages", () => {
  it.each([
    ["one topic shows every message", 1, "t-design", "", ["1", "2", "3", "4"]],
    ["main thread of several topics", 2, "general", "", ["1", "3"]],
    ["selected topic", 3, "t-design", "", ["2", "4"]],
    ["query matches text or sender", 0, "general", "БОРИС", ["2", "3"]],
    ["query of spaces filters nothing", 0, "general", "   ", ["1", "2", "3", "4"]],
    ["query is compared untrimmed", 0, "general", " в 1", ["3"]],
    ["topic and query together", 2, "t-design", "отл", ["4"]],
  ])("%s", (_name, topicCount, activeTopicId, query, expected) => {
    expect(ids(visibleMessages(messages, topicCount, activeTopicId, query))).toEqual(expected);
  });
});
