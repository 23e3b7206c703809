// Named secret entries in the platform's protected credential store, reached through the host.
// Entries that an earlier client left in local storage move into the store when first read.
import { invoke } from "./host";

export const SESSION_ENTRY = "velk_messenger_session_v1";
export const CREDENTIALS_ENTRY = "velk_messenger_creds_v1";

function legacyValue(name: string): string | null {
  try {
    return localStorage.getItem(name);
  } catch {
    return null;
  }
}

function dropLegacy(name: string): void {
  try {
    localStorage.removeItem(name);
  } catch {
    // Nothing to drop when storage is unavailable.
  }
}

/** The entry's text, or null. A legacy local-storage copy is moved into the store first. */
export async function readEntry(name: string): Promise<string | null> {
  const stored = await invoke("credentials_read", { name });
  if (stored !== null && stored !== undefined) return stored;
  const legacy = legacyValue(name);
  if (legacy === null) return null;
  // The local copy goes only once the store holds it, so a failed write loses nothing.
  await invoke("credentials_write", { name, value: legacy });
  dropLegacy(name);
  return legacy;
}

export async function writeEntry(name: string, value: string): Promise<void> {
  await invoke("credentials_write", { name, value });
}

/** Removes the entry from the store and any legacy copy from local storage. */
export async function removeEntry(name: string): Promise<void> {
  dropLegacy(name);
  await invoke("credentials_remove", { name });
}
