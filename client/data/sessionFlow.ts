// Who the window is signed in as, and what follows each change: the user's outbox, the host's
// token, the reload and the live connection, in that order.
import { batch } from "@preact/signals";
import { afterNextFrame } from "./afterNextFrame";
import { reloadAll } from "./flows";
import {
  forgetCache,
  keepCache,
  loadCachedMessages,
  readCachedStart,
  showCachedStart,
} from "./conversationCache";
import { keepDrafts } from "./drafts";
import { handleLiveEvent, keepLiveConnection, type LiveConnection } from "./live";
import { forgetChosenFiles } from "./host";
import { bindOutbox } from "./outbox";
import { clearSeenMedia, setHostToken } from "./media";
import { autoSignIn, clearStoredSession, readSession, signIn } from "./session";
import {
  forgetConversations,
  guestPreview,
  liveConnected,
  profileDialogOpen,
  session,
  sessionRestored,
  signInBusy,
  signInError,
  signInIdentifier,
  signInPassword,
  signedIn,
  signedOut,
} from "./state";
import type { Session } from "./types";
import { forgetUser, storageOwner } from "./userStorage";

export const SESSION_EXPIRED_TEXT = "Сессия истекла — войдите снова.";
const SIGN_IN_FAILED_TEXT = "Ошибка входа.";

let live: LiveConnection | null = null;
let liveGeneration = 0;
let outboxOwner: string | null = null;

function closeLive(): void {
  liveGeneration += 1;
  live?.close();
  live = null;
  liveConnected.value = false;
}

/**
 * Runs after every change of the session or the guest preview. The previous connection is
 * closed first; with the main layout shown: the token to the host, the reload, the stream.
 * The stream heals itself, and each time it comes back the reload runs again.
 */
export function runSessionChange(): void {
  closeLive();
  const current = session.value;
  followOutboxOwner(current);
  keepCache(storageOwner(current));
  if (!current && !guestPreview.value) return;
  const token = current?.token ?? "";
  if (token) setHostToken(token).catch(() => {});
  void reloadAll(current);
  if (!token) return;
  const generation = liveGeneration;
  const isCurrent = () => generation === liveGeneration;
  live = keepLiveConnection(token, {
    onEvent: handleLiveEvent,
    // A connection of an earlier session may report its close after the new one opened.
    onState: (open) => {
      if (isCurrent()) liveConnected.value = open;
    },
    onReopen: () => {
      if (isCurrent()) void reloadAll(current);
    },
  });
}

/** A message on its way stays in the outbox while the same user signs in again. */
function followOutboxOwner(current: Session | null): void {
  const owner = storageOwner(current);
  if (owner === outboxOwner) return;
  outboxOwner = owner;
  bindOutbox(owner);
}

/**
 * Called once at start: restores the stored session and the conversations kept for it, then
 * shows the window's first screen with them, before the service is asked for anything.
 */
export async function startClient(): Promise<void> {
  keepDrafts();
  let restored: Session | null = null;
  try {
    restored = await readSession();
  } catch {
    // The credential store is unreachable: start signed out.
  }
  const owner = storageOwner(restored);
  const kept = owner === null ? null : await readCachedStart(owner);
  followOutboxOwner(restored);
  batch(() => {
    session.value = restored;
    if (kept) showCachedStart(kept);
    sessionRestored.value = true;
  });
  keepCache(owner, kept !== null);
  runSessionChange();
  if (kept) afterNextFrame(() => void loadCachedMessages());
}

/** The sign-in form's submit. */
export async function submitSignIn(): Promise<void> {
  batch(() => {
    signInError.value = null;
    signInBusy.value = true;
  });
  try {
    signedIn(await signIn(signInIdentifier.value, signInPassword.value));
    runSessionChange();
  } catch (failure) {
    signInError.value = signInFailureMessage(failure);
  } finally {
    signInBusy.value = false;
  }
}

function signInFailureMessage(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error && failure.message) return failure.message;
  return SIGN_IN_FAILED_TEXT;
}

/** The sign-in screen's link to the interface preview. */
export function startGuestPreview(): void {
  guestPreview.value = true;
  runSessionChange();
}

let ending: Promise<void> | null = null;

/** The service no longer accepts the token: sign in again silently, else back to sign-in. */
export function endSession(): Promise<void> {
  // Reloads that overlap share one ending.
  ending ??= finishSession().finally(() => {
    ending = null;
  });
  return ending;
}

async function finishSession(): Promise<void> {
  const renewed = await autoSignIn();
  if (renewed) {
    signedIn(renewed);
    runSessionChange();
    return;
  }
  await clearStoredSession().catch(() => {});
  signedOut(SESSION_EXPIRED_TEXT);
  runSessionChange();
}

/** Forgets the session everywhere, with the user's unsent messages and drafts. */
export async function signOut(): Promise<void> {
  closeLive();
  const owner = storageOwner(session.value);
  if (owner !== null) forgetUser(owner);
  // Answers still on their way find no outbox to write back into.
  followOutboxOwner(null);
  await Promise.all([forgetCache(), clearSeenMedia(), forgetChosenFiles()]);
  await clearStoredSession().catch(() => {});
  await setHostToken(null).catch(() => {});
  batch(() => {
    signedOut();
    forgetConversations();
    profileDialogOpen.value = false;
    signInPassword.value = "";
  });
  runSessionChange();
}
