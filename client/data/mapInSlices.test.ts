import { afterEach, describe, expect, it, vi } from "vitest";
import { mapInSlices } from "./mapInSlices";

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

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
    [[1, 2, 3, 4, 5], 2, 1, "pause 1 2 pause 3 4 pause 5 pause"],
    [[1, 2, 3], 100, 1, "pause 1 2 3 pause"],
    // An item slower than the whole budget still gets mapped, one a slice.
    [[1, 2, 3], 1, 5, "pause 1 pause 2 pause 3 pause"],
    [[], 2, 1, "pause"],
  ])("maps %j in slices of %d ms", async (items, budget, cost, order) => {
    const { options, map, log } = sliced(budget, cost);
    expect(await mapInSlices(items, map, options)).toEqual(items.map((n) => n * 10));
    expect(log.join(" ")).toBe(order);
  });

  it("finishes in a window that draws no frames", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("requestAnimationFrame", () => 0);
    const mapped = mapInSlices([1, 2, 3], (n) => n + 1);
    await vi.advanceTimersByTimeAsync(1_000);
    await expect(mapped).resolves.toEqual([2, 3, 4]);
  });
});
