// The read of the kept start entry, sent as the client's first module runs. Depends on nothing
// but the bridge, so importing it early loads nothing else.
import { invoke } from "./host";

/** The entry the first frame is drawn from; the host reads it ahead as the program starts. */
export const START_ENTRY = "start";

type Kept = Record<string, string | null>;
let early: Promise<Kept> | null = null;

/** Asks for the start entry now, without waiting. */
export function prefetchCachedStart(): void {
  early = invoke("cache_read", { names: [START_ENTRY] });
  early.catch(() => {});
}

/** The answer asked for early, else a new read. Rejects with the host's text. */
export function readStartEntry(): Promise<Kept> {
  const read = early ?? invoke("cache_read", { names: [START_ENTRY] });
  early = null;
  return read;
}
