import { describe, expect, it } from "vitest";
import { mapInSlices } from "./mapInSlices";

/** A clock that each mapped item moves on by `itemMs`; the pauses are recorded. */
function sliced(budgetMs: number, itemMs: number) {
  let clock = 0;
  const log: string[] = [];
  const options = {
    budgetMs,
    now: () => clock,
    pause: async () => void log.push("pause"),
  };
  const map = (n: number) => {
    clock += itemMs;
    log.push(String(n));
    return n * 10;
  };
  return { options, map, log };
}

describe("mapInSlices", () => {
  it.each([
    // items, budget, cost of an item, expected order of work
    [[1, 2, 3, 4, 5], 2, 1, "1 2 pause 3 4 pause 5"],
    [[1, 2, 3], 100, 1, "1 2 3"],
    // An item slower than the whole budget still gets mapped, one a slice.
    [[1, 2, 3], 1, 5, "1 pause 2 pause 3"],
    [[], 2, 1, ""],
  ])("maps %j in slices of %d ms", async (items, budget, cost, order) => {
    const { options, map, log } = sliced(budget, cost);
    expect(await mapInSlices(items, map, options)).toEqual(items.map((n) => n * 10));
    expect(log.join(" ")).toBe(order);
  });
});
