import { describe, expect, it } from "vitest";
import { withKeptRows } from "./rowRanges";

describe("withKeptRows", () => {
  it.each([
    ["nothing kept", [], [[10, 20]]],
    [
      "a row far above",
      [[3, 4]],
      [
        [3, 4],
        [10, 20],
      ],
    ],
    ["a row inside the window", [[12, 13]], [[10, 20]]],
    ["a row touching the window", [[20, 21]], [[10, 21]]],
    ["a selection reaching into it", [[5, 12]], [[5, 20]]],
    [
      "runs out of order",
      [
        [40, 41],
        [3, 4],
      ],
      [
        [3, 4],
        [10, 20],
        [40, 41],
      ],
    ],
  ])("%s", (_name, kept, expected) => {
    const ranges = withKeptRows(
      { first: 10, end: 20 },
      kept.map(([first, end]) => ({ first, end })),
    );
    expect(ranges.map(({ first, end }) => [first, end])).toEqual(expected);
  });

  it("leaves an empty window out", () => {
    expect(withKeptRows({ first: 0, end: 0 }, [{ first: 2, end: 3 }])).toEqual([
      { first: 2, end: 3 },
    ]);
  });
});
