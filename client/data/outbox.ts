// The outbox: every message sent to the service and not yet confirmed by it, kept in local
// storage for the signed-in user so that neither a failure nor a restart loses it.
import type { AttachmentRecord, MessageRecord } from "./types";
import { readUserValue, writeUserValue } from "./userStorage";
import {
  formatClock,
  isRecord,
  type Delivery,
  type MessageView,
  type ReplyQuote,
} from "./viewModels";

export interface OutboxEntry {
  /** The id the message is shown under until the service confirms it. */
  localId: string;
  conversationId: string;
  text: string;
  /** The topic the message is shown in: empty for the main thread. */
  topicId: string;
  /** The topic sent to the service, or none. */
  serviceTopicId: string | null;
  replyId: string | null;
  replyTo: ReplyQuote | null;
  /** Uploaded before the first attempt; a retry sends the same ids again. */
  attachments: AttachmentRecord[];
  /** Milliseconds since 1970 when it was first sent. */
  firstAttemptAt: number;
  /** Own messages with the same text that can never confirm this one (they came before it). */
  earlierIds: string[];
  delivery: Delivery;
}

/**
 * How far the service's clock may lag behind ours before a message it stored after our first
 * attempt looks older than the attempt. Identical earlier messages are told apart by
 * `earlierIds` as well, so the slack only has to cover clocks that disagree.
 */
export const CLOCK_SLACK_MS = 60_000;

let owner: string | null = null;
let entries: OutboxEntry[] = [];

/**
 * Loads the user's outbox (none without an owner). A message that was on its way when the
 * program stopped may or may not have been stored: it comes back as failed, and its retry
 * checks the conversation first.
 */
export function bindOutbox(newOwner: string | null): void {
  owner = newOwner;
  const stored = newOwner === null ? undefined : readUserValue("outbox", newOwner);
  entries = Array.isArray(stored)
    ? stored.filter(isStoredEntry).map((e) => ({ ...e, delivery: "failed" as const }))
    : [];
}

function isStoredEntry(value: unknown): value is OutboxEntry {
  if (!isRecord(value)) return false;
  return (
    typeof value.localId === "string" &&
    typeof value.conversationId === "string" &&
    typeof value.text === "string" &&
    typeof value.firstAttemptAt === "number" &&
    Array.isArray(value.attachments) &&
    Array.isArray(value.earlierIds)
  );
}

function save(): void {
  if (owner !== null) writeUserValue("outbox", owner, entries);
}

export function outboxEntry(localId: string): OutboxEntry | undefined {
  return entries.find((e) => e.localId === localId);
}

export function outboxEntriesOf(conversationId: string): OutboxEntry[] {
  return entries.filter((e) => e.conversationId === conversationId);
}

export function addToOutbox(entry: OutboxEntry): void {
  entries = [...entries, entry];
  save();
}

export function setDelivery(localId: string, delivery: Delivery): void {
  entries = entries.map((e) => (e.localId === localId ? { ...e, delivery } : e));
  save();
}

/**
 * Takes a confirmed or discarded message out. A confirmed one names the service's id, which
 * then can no longer confirm another message with the same text.
 */
export function removeFromOutbox(localId: string, storedId?: string): void {
  const removed = outboxEntry(localId);
  if (!removed) return;
  entries = entries
    .filter((e) => e !== removed)
    .map((e) =>
      storedId !== undefined &&
      e.conversationId === removed.conversationId &&
      e.text === removed.text
        ? { ...e, earlierIds: [...e.earlierIds, storedId] }
        : e,
    );
  save();
}

/** The message as the timeline shows it until it is confirmed. */
export function outboxView(entry: OutboxEntry): MessageView {
  return {
    id: entry.localId,
    sender: "Вы",
    out: true,
    text: entry.text,
    time: formatClock(new Date(entry.firstAttemptAt).toISOString()),
    read: true,
    viewsCount: 0,
    topicId: entry.topicId,
    replyTo: entry.replyTo,
    reactions: [],
    attachments: entry.attachments,
    delivery: entry.delivery,
  };
}

/**
 * Which of the conversation's outbox entries the given service records confirm: an own
 * message with the same text and attachments, stored no earlier than the entry's first attempt
 * and not one of the entry's earlier look-alikes. Each record confirms at most one entry, the
 * oldest it fits. Returns the confirmed local ids with their records.
 */
export function findConfirmations(
  pending: readonly OutboxEntry[],
  records: readonly MessageRecord[],
): Map<string, MessageRecord> {
  const confirmed = new Map<string, MessageRecord>();
  const used = new Set<MessageRecord>();
  const oldestFirst = [...pending].sort((a, b) => a.firstAttemptAt - b.firstAttemptAt);
  for (const entry of oldestFirst) {
    const record = records.find((r) => !used.has(r) && confirms(r, entry));
    if (!record) continue;
    used.add(record);
    confirmed.set(entry.localId, record);
  }
  return confirmed;
}

function confirms(record: MessageRecord, entry: OutboxEntry): boolean {
  if (record.is_own !== true) return false;
  if (entry.earlierIds.includes(String(record.id))) return false;
  if ((record.body ?? record.text ?? "") !== entry.text) return false;
  if (!sameAttachments(record.attachments, entry.attachments)) return false;
  const stored = Date.parse(record.created_at ?? "");
  return Number.isNaN(stored) || stored >= entry.firstAttemptAt - CLOCK_SLACK_MS;
}

function sameAttachments(stored: unknown, sent: readonly AttachmentRecord[]): boolean {
  const storedIds = Array.isArray(stored)
    ? stored.map((a) => String(isRecord(a) ? a.id : a)).sort()
    : [];
  const sentIds = sent.map((a) => String(a.id)).sort();
  return storedIds.join("\n") === sentIds.join("\n");
}
