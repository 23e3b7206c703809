// What every management action needs: the signed-in token and the list reload.
import { reloadAll } from "../../data/flows";
import { session } from "../../data/state";

/** The bearer token while the user is signed in (a non-empty token), else null. */
export function signedInToken(): string | null {
  return session.value?.token || null;
}

/** Reloads the conversation list so the sidebar shows the service's new state. */
export function reloadList(): Promise<void> {
  return reloadAll(session.value);
}
