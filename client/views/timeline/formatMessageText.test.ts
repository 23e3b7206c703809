import { describe, expect, it } from "vitest";
import { formatMessageText } from "./formatMessageText";

describe("formatMessageText", () => {
  it.each([
    ["plain words", [{ type: "text", val: "plain words" }]],
    [
      "see **this** now",
      [
        { type: "text", val: "see " },
        { type: "bold", val: "this" },
        { type: "text", val: " now" },
      ],
    ],
    ["****", [{ type: "text", val: "****" }]],
    [
      "[docs](https://ex.org/a) ok",
      [
        { type: "mdlink", val: "docs", url: "https://ex.org/a" },
        { type: "text", val: " ok" },
      ],
    ],
    // An empty address is no markdown link; the rest from "https" on is a bare link.
    [
      "[docs](https://)",
      [
        { type: "text", val: "[docs](" },
        { type: "link", val: "https://)", url: "https://)" },
      ],
    ],
    [
      "go http://a.b/c, then",
      [
        { type: "text", val: "go " },
        { type: "link", val: "http://a.b/c,", url: "http://a.b/c," },
        { type: "text", val: " then" },
      ],
    ],
    // No nesting: an address inside bold stays bold text.
    ["**https://x.y**", [{ type: "bold", val: "https://x.y" }]],
    [
      "a\nhttps://q.r\n**b**",
      [
        { type: "text", val: "a\n" },
        { type: "link", val: "https://q.r", url: "https://q.r" },
        { type: "text", val: "\n" },
        { type: "bold", val: "b" },
      ],
    ],
    ["", []],
  ])("%j", (text, expected) => {
    expect(formatMessageText(text)).toEqual(expected);
  });

  it("keeps markup as plain text", () => {
    const text = '<img src=x onerror="alert(1)"><script>alert(2)</script>';
    expect(formatMessageText(text)).toEqual([{ type: "text", val: text }]);
  });
});
