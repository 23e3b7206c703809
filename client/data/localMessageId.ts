let lastIssued = 0;

/**
 * Id of a message not yet confirmed by the service: "m-" and the time in milliseconds.
 * Two messages sent within the same millisecond get consecutive numbers, so each service
 * answer replaces exactly its own message.
 */
export function localMessageId(now: number = Date.now()): string {
  lastIssued = Math.max(now, lastIssued + 1);
  return `m-${lastIssued}`;
}

const localIdOfConfirmed = new Map<string, string>();

/** Notes that the service stored the message first shown under `localId` as `id`. */
export function noteConfirmed(id: string, localId: string): void {
  localIdOfConfirmed.set(id, localId);
}

/**
 * A key that stays the same when a sent message gets the service's id, so that its row,
 * and any media in it, is kept rather than drawn anew.
 */
export function stableMessageKey(id: string): string {
  return localIdOfConfirmed.get(id) ?? id;
}
