// The session, the sign-in screen, and the connection to the service around them; signing in
// and out.
import { batch, signal } from "@preact/signals";
import type { Session, VersionInfo } from "../types";

/** False until the stored session has been read at start; nothing is chosen before that. */
export const sessionRestored = signal(false);
export const session = signal<Session | null>(null);
export const guestPreview = signal(false);
export const signInIdentifier = signal("");
export const signInPassword = signal("");
export const signInShowPassword = signal(false);
export const signInBusy = signal(false);
export const signInError = signal<string | null>(null);

// Live updates and version check.
export const liveConnected = signal(false);
export const versionInfo = signal<VersionInfo | null>(null);

export function signedIn(next: Session): void {
  batch(() => {
    session.value = next;
    guestPreview.value = false;
  });
}

/** Back to the sign-in screen; `notice` says there why, when the user did not sign out. */
export function signedOut(notice?: string): void {
  batch(() => {
    session.value = null;
    guestPreview.value = false;
    if (notice !== undefined) signInError.value = notice;
  });
}
