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
