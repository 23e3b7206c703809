import { beforeEach, expect, it } from "vitest";
import {
  BUILT_IN_TEMPLATES,
  PREFERENCE_KEYS,
  loadMutedFolders,
  readQuickTemplates,
  readSwitch,
  readTheme,
  saveMutedFolders,
  writeSwitch,
} from "./preferences";

beforeEach(() => localStorage.clear());

it("a switch is on unless its stored text is exactly 0, and is written as 1 or 0", () => {
  const key = PREFERENCE_KEYS.notifSound;
  expect(readSwitch(key)).toBe(true);
  for (const [stored, on] of [
    ["0", false],
    ["1", true],
    ["false", true],
    ["", true],
  ] as const) {
    localStorage.setItem(key, stored);
    expect(readSwitch(key)).toBe(on);
  }
  writeSwitch(key, false);
  expect(localStorage.getItem(key)).toBe("0");
  writeSwitch(key, true);
  expect(localStorage.getItem(key)).toBe("1");
});

it("the theme is light only when stored as light", () => {
  expect(readTheme()).toBe("dark");
  localStorage.setItem(PREFERENCE_KEYS.theme, "LIGHT");
  expect(readTheme()).toBe("dark");
  localStorage.setItem(PREFERENCE_KEYS.theme, "light");
  expect(readTheme()).toBe("light");
});

it.each([
  ["absent", null, BUILT_IN_TEMPLATES],
  ["unparsable", "[{", BUILT_IN_TEMPLATES],
  ["an object", '{"cmd":"/x"}', BUILT_IN_TEMPLATES],
  ["an empty array", "[]", BUILT_IN_TEMPLATES],
  [
    "a stored list",
    '[{"cmd":"/x","title":"X","text":"икс"}]',
    [{ cmd: "/x", title: "X", text: "икс" }],
  ],
])("quick templates: %s", (_, stored, templates) => {
  if (stored !== null) localStorage.setItem(PREFERENCE_KEYS.quickTemplates, stored);
  expect(readQuickTemplates()).toEqual(templates);
});

it("muted folders: unreadable entries give an empty list, elements become texts", () => {
  const key = PREFERENCE_KEYS.mutedFolders;
  expect(loadMutedFolders()).toEqual([]);
  for (const stored of ["{oops", '{"0":"f1"}', '"f1"']) {
    localStorage.setItem(key, stored);
    expect(loadMutedFolders()).toEqual([]);
  }
  localStorage.setItem(key, '["f1",42]');
  expect(loadMutedFolders()).toEqual(["f1", "42"]);
  saveMutedFolders(["a", "gone"]);
  expect(JSON.parse(localStorage.getItem(key)!)).toEqual(["a", "gone"]);
  expect(loadMutedFolders()).toEqual(["a", "gone"]);
});
