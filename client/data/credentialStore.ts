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

const earlyReads = new Map<string, Promise<string | null>>();

/**
 * Asks the store for an entry now, without waiting; the next `readEntry` of that name takes
 * this answer. Lets the start-up read run while the rest of the client loads.
 */
export function prefetchEntry(name: string): void {
  const read = invoke("credentials_read", { name });
  // Nobody may take the answer (a failed start); its failure is reported to whoever does.
  read.catch(() => {});
  earlyReads.set(name, read);
}

function takeEarlyRead(name: string): Promise<string | null> | undefined {
  const read = earlyReads.get(name);
  earlyReads.delete(name);
  return read;
}

/** The entry's text, or null. A legacy local-storage copy is moved into the store first. */
export async function readEntry(name: string): Promise<string | null> {
  const stored = await (takeEarlyRead(name) ?? invoke("credentials_read", { name }));
  if (stored !== null && stored !== undefined) return stored;
  const legacy = legacyValue(name);
  if (legacy === null) return null;
  // The local copy goes only once the store holds it, so a failed write loses nothing.
  await invoke("credentials_write", { name, value: legacy });
  dropLegacy(name);
  return legacy;
}

export async function writeEntry(name: string, value: string): Promise<void> {
  earlyReads.delete(name);
  await invoke("credentials_write", { name, value });
}

/** Removes the entry from the store and any legacy copy from local storage. */
export async function removeEntry(name: string): Promise<void> {
  earlyReads.delete(name);
  dropLegacy(name);
  await invoke("credentials_remove", { name });
}
