import { describe, expect, it } from "vitest";
import { fixedRowWindow } from "./fixedRowWindow";

// Rows 64 high in a 640-high viewport (ten rows), two rows of overscan unless a case says otherwise.
const base = { count: 1000, rowHeight: 64, scrollTop: 0, viewportHeight: 640, overscan: 2 };

describe("fixedRowWindow", () => {
  it.each([
    ["at the top", {}, { first: 0, end: 12 }],
    ["scrolled by whole rows", { scrollTop: 64 * 100 }, { first: 98, end: 112 }],
    ["scrolled into the middle of a row", { scrollTop: 64 * 100 + 30 }, { first: 98, end: 113 }],
    ["at the very end", { scrollTop: 64 * 990 }, { first: 988, end: 1000 }],
    [
      "past the end, after the list shrank",
      { count: 20, scrollTop: 64 * 500 },
      { first: 8, end: 20 },
    ],
    ["a list shorter than the viewport", { count: 3, scrollTop: 200 }, { first: 0, end: 3 }],
    ["a negative offset (elastic scroll)", { scrollTop: -40 }, { first: 0, end: 12 }],
    ["no overscan", { overscan: 0, scrollTop: 64 * 10 }, { first: 10, end: 20 }],
    ["an empty list", { count: 0 }, { first: 0, end: 0 }],
    ["a viewport not laid out yet", { viewportHeight: 0 }, { first: 0, end: 2 }],
  ])("%s", (_name, change, expected) => {
    expect(fixedRowWindow({ ...base, ...change })).toEqual(expected);
  });
});
