import { describe, expect, it } from "vitest";
import { samePlainData } from "./samePlainData";
import { message } from "../../data/testClient";

const withReactions = message("1", "привет", {
  reactions: [{ emoji: "👍", count: 2, mine: true }],
  attachments: [{ id: "a1", filename: "sea.png", media_type: "image/png", size: 10, url: "/f/1" }],
  replyTo: { author: "Анна", text: "исходное" },
});

describe("samePlainData", () => {
  it("finds a message rebuilt with the same content the same", () => {
    expect(samePlainData(withReactions, structuredClone(withReactions))).toBe(true);
  });

  it.each([
    ["its text", { text: "привет!" }],
    ["its read mark", { read: false }],
    ["a reaction count", { reactions: [{ emoji: "👍", count: 3, mine: true }] }],
    [
      "a reaction more",
      { reactions: [...withReactions.reactions, { emoji: "🔥", count: 1, mine: false }] },
    ],
    ["an attachment address", { attachments: [{ ...withReactions.attachments[0], url: "/f/2" }] }],
    ["the quote", { replyTo: null }],
    ["a field only one side has", { extra: undefined }],
  ])("tells a message apart when %s differs", (_, change) => {
    expect(samePlainData(withReactions, { ...withReactions, ...change })).toBe(false);
  });

  it.each([
    [[1, 2], { 0: 1, 1: 2 }],
    [[], null],
    ["1", 1],
    [{ a: [1] }, { a: [1, 2] }],
  ])("tells %j from %j", (a, b) => {
    expect(samePlainData(a, b)).toBe(false);
  });
});
