/**
 * The theme switch over the central `theme` item: `initTheme()` once at
 * start, `toggleTheme()` for the theme buttons. The theme's name goes to the
 * root element's `data-theme` attribute and to local storage at start and
 * after every change, so a first start stores "dark".
 */
import { theme } from "../data/state";
import { PREFERENCE_KEYS, readTheme, type Theme } from "../data/preferences";

function applyTheme(name: Theme): void {
  theme.value = name;
  document.documentElement.setAttribute("data-theme", name);
  try {
    localStorage.setItem(PREFERENCE_KEYS.theme, name);
  } catch {
    // Storage unavailable: the theme still applies for this run.
  }
}

export function initTheme(): void {
  applyTheme(readTheme());
}

export function toggleTheme(): void {
  applyTheme(theme.value === "dark" ? "light" : "dark");
}
