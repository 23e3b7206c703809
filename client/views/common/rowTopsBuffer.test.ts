import { describe, expect, it } from "vitest";
import { RowHeights } from "./rowHeights";
import { RowTopsBuffer } from "./rowTopsBuffer";

const GAP = 6;

/** The tops worked out from scratch: each row one gap below the one before it. */
function expectedTops(keys: readonly string[], heights: RowHeights, gap: number): number[] {
  const tops = [0];
  for (const key of keys) tops.push(tops.at(-1)! + heights.of(key) + gap);
  return tops;
}

describe("RowTopsBuffer", () => {
  const keysOf = (count: number) => Array.from({ length: count }, (_, i) => `k${i}`);

  it.each<[string, (keys: string[], heights: RowHeights) => string[]]>([
    [
      "a row measured",
      (keys, heights) => {
        heights.set(keys[1], 90);
        return keys;
      },
    ],
    [
      "the estimate moved by a row measured elsewhere",
      (keys, heights) => {
        heights.set("elsewhere", 200);
        return keys;
      },
    ],
    ["rows added at the end, past the buffer's room", (keys) => keysOf(keys.length * 3)],
    ["rows filtered out", (keys) => keys.filter((_, i) => i % 2 === 0)],
    ["the same keys as a new list", (keys) => [...keys]],
  ])("follows %s", (_name, change) => {
    const heights = new RowHeights(60);
    const buffer = new RowTopsBuffer();
    const keys = keysOf(10);
    heights.set(keys[0], 40);
    expect([...buffer.update(keys, heights, GAP)]).toEqual(expectedTops(keys, heights, GAP));
    const next = change(keys, heights);
    expect([...buffer.update(next, heights, GAP)]).toEqual(expectedTops(next, heights, GAP));
  });

  it("follows a new gap and gives the same tops while nothing changed", () => {
    const heights = new RowHeights(60);
    const buffer = new RowTopsBuffer();
    const keys = keysOf(4);
    const first = buffer.update(keys, heights, GAP);
    expect(buffer.update(keys, heights, GAP)).toBe(first);
    expect([...buffer.update(keys, heights, 10)]).toEqual(expectedTops(keys, heights, 10));
  });
});
