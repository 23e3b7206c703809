// The user's local preferences, read from the page's storage at start.
import { signal } from "@preact/signals";
import {
  PREFERENCE_KEYS,
  loadMutedFolders,
  readQuickTemplates,
  readSwitch,
  readTheme,
} from "../preferences";

export const mutedFolderIds = signal<string[]>(loadMutedFolders());
export const notifSound = signal(readSwitch(PREFERENCE_KEYS.notifSound));
export const notifDesktop = signal(readSwitch(PREFERENCE_KEYS.notifDesktop));
export const notifPreview = signal(readSwitch(PREFERENCE_KEYS.notifPreview));
export const autoSignInEnabled = signal(readSwitch(PREFERENCE_KEYS.autoSignIn));
export const theme = signal(readTheme());
export const quickTemplates = signal(readQuickTemplates());
