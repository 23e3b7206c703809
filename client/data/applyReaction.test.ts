import { describe, expect, it } from "vitest";
import { applyReaction } from "./applyReaction";

const like = (count: number, mine: boolean) => ({ emoji: "👍", count, mine });

describe("applyReaction", () => {
  it("adds the user to a chip and takes them off again", () => {
    const once = applyReaction([like(2, false)], "👍");
    expect(once).toEqual([like(3, true)]);
    expect(applyReaction(once, "👍")).toEqual([like(2, false)]);
  });

  it("appends a new chip and removes a chip that reaches zero", () => {
    expect(applyReaction([like(1, false)], "🔥")).toEqual([
      like(1, false),
      { emoji: "🔥", count: 1, mine: true },
    ]);
    expect(applyReaction([like(1, true), { emoji: "🚀", count: 0, mine: false }], "👍")).toEqual(
      [],
    );
  });
});
