import { beforeEach, describe, expect, it } from "vitest";
import { theme } from "../data/state";
import { PREFERENCE_KEYS } from "../data/preferences";
import { initTheme, toggleTheme } from "./theme";

const KEY = PREFERENCE_KEYS.theme;

describe("theme switch", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [null, "dark"],
    ["light", "light"],
    ["dark", "dark"],
    ["Light", "dark"],
    ["light ", "dark"],
    ["", "dark"],
  ])("stored %j starts as %s, written back and set on the root", (stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    initTheme();
    expect(theme.value).toBe(expected);
    expect(document.documentElement.getAttribute("data-theme")).toBe(expected);
    expect(localStorage.getItem(KEY)).toBe(expected);
  });

  it("toggles back and forth, storing each change", () => {
    initTheme();
    toggleTheme();
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    expect(localStorage.getItem(KEY)).toBe("light");
    toggleTheme();
    expect(theme.value).toBe("dark");
    expect(localStorage.getItem(KEY)).toBe("dark");
  });
});
