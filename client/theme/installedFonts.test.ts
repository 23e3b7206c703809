import { beforeEach, describe, expect, it } from "vitest";
import { installedFontList, narrowFontsToInstalled } from "./installedFonts";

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

describe("narrowFontsToInstalled", () => {
  const root = document.documentElement;
  const shownList = () => root.style.getPropertyValue("--font-family");
  let installed: string[];
  let tried: string[];
  const isInstalled = (family: string) => {
    tried.push(family);
    return installed.includes(family);
  };
  const start = (themeList = THEME_LIST) => {
    root.removeAttribute("style");
    const sheet = document.createElement("style");
    sheet.textContent = `:root { --font-family: ${themeList}; }`;
    document.head.replaceChildren(sheet);
    tried = [];
    return narrowFontsToInstalled(isInstalled);
  };

  beforeEach(() => {
    localStorage.clear();
    installed = ['"Inter"'];
  });

  it("tries the families on a first start, then starts from what it found", () => {
    start()();
    expect(shownList()).toBe('"Inter", sans-serif');
    expect(tried).toHaveLength(6);

    const trial = start();
    expect(shownList()).toBe('"Inter", sans-serif');
    expect(tried).toEqual([]);
    trial();
    expect(tried).toHaveLength(6);
  });

  it("takes a font installed or removed since the last start from the trial after the first frame", () => {
    start();
    installed = ['"Segoe UI"'];
    const trial = start();
    expect(shownList()).toBe('"Inter", sans-serif');
    trial();
    expect(shownList()).toBe('"Segoe UI", sans-serif');
    start();
    expect(shownList()).toBe('"Segoe UI", sans-serif');
    expect(tried).toEqual([]);
  });

  it("tries again at once when the theme's list is not the one the kept result was found for", () => {
    start();
    start('"Inter", system-ui');
    expect(shownList()).toBe('"Inter", system-ui');
    expect(tried).toEqual(['"Inter"']);
  });
});
