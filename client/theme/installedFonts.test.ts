import { describe, expect, it } from "vitest";
import { installedFontList } from "./installedFonts";

const THEME_LIST =
  '-apple-system, BlinkMacSystemFont, "SF Pro Text", "SF Pro Display", "Inter", "Segoe UI", sans-serif';

describe("installedFontList", () => {
  it.each([
    ["nothing of the list installed", [], "sans-serif"],
    ["one family, quotes kept", ['"Inter"'], '"Inter", sans-serif'],
    [
      "several, in the list's order",
      ['"Segoe UI"', "-apple-system", '"Inter"'],
      '-apple-system, "Inter", "Segoe UI", sans-serif',
    ],
  ])("%s", (_, installed, expected) => {
    expect(installedFontList(THEME_LIST, (family) => installed.includes(family))).toBe(expected);
  });

  it("never tries generic families and keeps commas inside quotes", () => {
    const tried: string[] = [];
    const list = installedFontList('"Odd, Name", Serif, system-ui', (family) => {
      tried.push(family);
      return true;
    });
    expect(list).toBe('"Odd, Name", Serif, system-ui');
    expect(tried).toEqual(['"Odd, Name"']);
  });
});
