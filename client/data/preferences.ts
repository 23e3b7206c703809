// Local preferences kept in the webview's local storage, read once at start.
import type { QuickTemplate } from "./types";

export const PREFERENCE_KEYS = {
  autoSignIn: "velk_privacy_autologin",
  notifSound: "velk_notif_sound",
  notifDesktop: "velk_notif_desktop",
  notifPreview: "velk_notif_preview",
  mutedFolders: "velk_muted_folders_v1",
  theme: "velk_messenger_theme_v1",
  quickTemplates: "velk_quick_templates_v1",
} as const;

export type Theme = "dark" | "light";

export const BUILT_IN_TEMPLATES: readonly QuickTemplate[] = [
  { cmd: "/привет", title: "Приветствие", text: "Привет! На связи, чем могу помочь?" },
  {
    cmd: "/созвон",
    title: "Ссылка на созвон",
    text: "Давайте созвонимся, скидываю ссылку на встречу:",
  },
  {
    cmd: "/дз",
    title: "Проверка задания",
    text: "Задание принято, отличная работа! Если будут вопросы — пиши.",
  },
  {
    cmd: "/статус",
    title: "Запрос статуса",
    text: "Подскажи, пожалуйста, на каком этапе сейчас задача?",
  },
];

export function readStored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Storage unavailable or full: the value lives for this run only.
  }
}

export function removeStored(key: string): void {
  try {
    localStorage.removeItem(key);
  } catch {
    // Storage unavailable: nothing was kept either.
  }
}

export function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** A switch is on unless the stored text is exactly "0". */
export function readSwitch(key: string): boolean {
  return readStored(key) !== "0";
}

export function writeSwitch(key: string, on: boolean): void {
  writeStored(key, on ? "1" : "0");
}

export function readTheme(): Theme {
  return readStored(PREFERENCE_KEYS.theme) === "light" ? "light" : "dark";
}

/** The stored templates when they form a non-empty array, else the built-in four. */
export function readQuickTemplates(): QuickTemplate[] {
  const stored = parseJson(readStored(PREFERENCE_KEYS.quickTemplates));
  if (Array.isArray(stored) && stored.length > 0) return stored as QuickTemplate[];
  return [...BUILT_IN_TEMPLATES];
}

export function loadMutedFolders(): string[] {
  const stored = parseJson(readStored(PREFERENCE_KEYS.mutedFolders));
  return Array.isArray(stored) ? stored.map((id) => String(id)) : [];
}

export function saveMutedFolders(ids: string[]): void {
  writeStored(PREFERENCE_KEYS.mutedFolders, JSON.stringify(ids));
}
