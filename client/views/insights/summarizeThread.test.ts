import { describe, expect, it } from "vitest";
import { summarizeThread, type SummarizableMessage } from "./summarizeThread";

function msg(
  sender: string,
  text: string,
  extra: Partial<SummarizableMessage> = {},
): SummarizableMessage {
  return { sender, text, attachments: [], reactions: [], ...extra };
}
const liked = (count: number) => ({ reactions: [{ count }] });

describe("summarizeThread", () => {
  it("gives zeros and empty lists for no messages", () => {
    expect(summarizeThread([])).toEqual({
      totalMessages: 0,
      authorsCount: 0,
      topAuthors: [],
      links: [],
      highlights: [],
      mediaCount: 0,
    });
  });

  it.each([
    ["a short question", msg("Анна", "Когда встреча?"), undefined],
    ["25 characters without question or reaction", msg("Анна", "a".repeat(25)), undefined],
    ["25 characters with one reaction", msg("Анна", "a".repeat(25), liked(1)), 2],
    ["a long question", msg("Анна", "?" + "b".repeat(299)), 1],
    ["20 characters once trimmed", msg("Анна", `   ${"c".repeat(19)}?   `), undefined],
    [
      "reactions adding up",
      msg("Анна", "d".repeat(21), { reactions: [{ count: 2 }, { count: 3 }] }),
      6,
    ],
    ["attachments only", msg("Анна", "", { attachments: [{}, {}] }), undefined],
  ])("highlight rule: %s", (_name, message, score) => {
    const { highlights } = summarizeThread([message]);
    expect(highlights.map((h) => h.score)).toEqual(score === undefined ? [] : [score]);
  });

  it("cuts a highlight at 140 UTF-16 code units of the untrimmed text", () => {
    const text = "  " + "😀".repeat(100) + "?"; // each emoji is two code units
    const [highlight] = summarizeThread([msg("Анна", text)]).highlights;
    expect(highlight).toEqual({ sender: "Анна", text: text.slice(0, 140), score: 1 });
    expect(highlight.text).toHaveLength(140);
  });

  it("orders highlights by score, ties in message order, and keeps five", () => {
    const long = (label: string) => `${label} — достаточно длинный вопрос?`;
    const messages = [
      msg("a", long("q1")),
      msg("b", long("q2"), liked(2)),
      msg("c", long("q3")),
      msg("d", long("q4"), liked(2)),
      msg("e", long("q5")),
      msg("f", long("q6"), liked(5)),
      msg("g", long("q7")),
    ];
    expect(summarizeThread(messages).highlights.map((h) => h.sender)).toEqual([
      "f",
      "b",
      "d",
      "a",
      "c",
    ]);
  });

  it("ranks authors by count, ties in first-seen order, and keeps five", () => {
    const senders = ["A", "B", "C", "B", "D", "E", "F", "F", "F"];
    const summary = summarizeThread(senders.map((s) => msg(s, "")));
    expect(summary.topAuthors).toEqual(["F (3)", "B (2)", "A (1)", "C (1)", "D (1)"]);
    expect(summary.authorsCount).toBe(6);
    expect(summary.totalMessages).toBe(9);
  });

  it("tells senders apart by exact text", () => {
    expect(summarizeThread([msg("Вы", ""), msg("вы", ""), msg("Вы ", "")]).authorsCount).toBe(3);
  });

  it("lists each address once, keeps trailing punctuation, and keeps fifteen", () => {
    const summary = summarizeThread([
      msg("a", "см. https://velk.example/a, и http://x.test/b"),
      msg("b", "https://velk.example/a, снова"),
      msg("c", "ещё раз https://velk.example/a,"),
      msg("d", Array.from({ length: 20 }, (_, i) => `https://n.test/${i}`).join(" ")),
    ]);
    expect(summary.links.slice(0, 3)).toEqual([
      "https://velk.example/a,",
      "http://x.test/b",
      "https://n.test/0",
    ]);
    expect(summary.links).toHaveLength(15);
  });

  it("counts every attachment, also of messages without text", () => {
    const summary = summarizeThread([
      msg("a", "", { attachments: [1, 2, 3] }),
      msg("b", "текст", { attachments: [1] }),
    ]);
    expect(summary.mediaCount).toBe(4);
    expect(summary.highlights).toEqual([]);
  });
});
