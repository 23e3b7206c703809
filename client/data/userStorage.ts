// What the window keeps in local storage for one signed-in user: the unsent messages and the
// drafts. Each lives under its own key per user and is removed when that user signs out.
import { parseJson, readStored, removeStored, writeStored } from "./preferences";
import type { Session } from "./types";

export const USER_STORAGE_PREFIXES = {
  outbox: "velk_outbox_v1:",
  drafts: "velk_drafts_v1:",
} as const;

type UserStorage = keyof typeof USER_STORAGE_PREFIXES;

/** Whose entries the session uses: the user's nickname, else e-mail, else name; none without a session. */
export function storageOwner(current: Session | null): string | null {
  if (!current) return null;
  const user = current.user ?? {};
  return user.username || user.email || user.name || "";
}

function keyOf(kind: UserStorage, owner: string): string {
  return USER_STORAGE_PREFIXES[kind] + owner;
}

/** The stored value, or undefined when it is absent or unreadable. */
export function readUserValue(kind: UserStorage, owner: string): unknown {
  return parseJson(readStored(keyOf(kind, owner)));
}

export function writeUserValue(kind: UserStorage, owner: string, value: unknown): void {
  writeStored(keyOf(kind, owner), JSON.stringify(value));
}

/** Removes everything kept for the user. */
export function forgetUser(owner: string): void {
  for (const kind of Object.keys(USER_STORAGE_PREFIXES) as UserStorage[])
    removeStored(keyOf(kind, owner));
}
