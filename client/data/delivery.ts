// Getting a message to the service exactly once: the first attempt, a retry that looks at the
// conversation before it sends again, and confirmation by whichever shows the stored message
// first (the answer, the live stream or a load).
import { listMessages, sendMessage } from "./api";
import { errorText } from "./errorText";
import { noteConfirmed } from "./localMessageId";
import {
  addToOutbox,
  findConfirmations,
  outboxEntriesOf,
  outboxEntry,
  outboxView,
  removeFromOutbox,
  setDelivery,
  type OutboxEntry,
} from "./outbox";
import {
  clearComposerError,
  dropMessage,
  messagesOf,
  reportToComposer,
  session,
  updateMessage,
  updateMessages,
} from "./state";
import type { MessageRecord } from "./types";
import { isRecord, toMessageView, type Delivery, type MessageView } from "./viewModels";

export const NOT_SENT_PREFIX = "Не отправлено: ";
/** A success answer that names no stored message proves nothing: the message counts as unsent. */
export const UNCONFIRMED_TEXT = "сервис не подтвердил сохранение сообщения";

/** Where and how a new message goes to the service. */
export interface DeliveryTarget {
  token: string;
  conversationId: string;
  serviceTopicId: string | null;
  replyId: string | null;
}

/** Puts a message the timeline already shows into the outbox and sends it. */
export function deliverNew(message: MessageView, target: DeliveryTarget): Promise<void> {
  const entry: OutboxEntry = {
    localId: message.id,
    conversationId: target.conversationId,
    text: message.text,
    topicId: message.topicId,
    serviceTopicId: target.serviceTopicId,
    replyId: target.replyId,
    replyTo: message.replyTo,
    attachments: message.attachments,
    firstAttemptAt: Date.now(),
    earlierIds: ownLookAlikes(target.conversationId, message),
    delivery: "sending",
  };
  addToOutbox(entry);
  return attempt(entry, target.token);
}

function ownLookAlikes(conversationId: string, message: MessageView): string[] {
  const held = messagesOf(conversationId) ?? [];
  return held.filter((m) => m.out && m.text === message.text && m !== message).map((m) => m.id);
}

/**
 * Sends a failed message again, unless the service stored it after all: the conversation's
 * latest messages are read first, and a stored copy confirms it instead.
 */
export async function retryDelivery(localId: string): Promise<void> {
  const entry = outboxEntry(localId);
  const token = session.value?.token;
  if (!entry || entry.delivery !== "failed" || !token) return;
  clearComposerError();
  markDelivery(entry.conversationId, localId, "sending");
  let records: MessageRecord[];
  try {
    records = (await listMessages(token, entry.conversationId, 100)).filter(isRecord);
  } catch (failure) {
    markFailed(localId, errorText(failure));
    return;
  }
  for (const [confirmedId, record] of confirmFromRecords(entry.conversationId, records))
    showConfirmed(entry.conversationId, confirmedId, toMessageView(record));
  if (outboxEntry(localId)) await attempt(entry, token);
}

/** Takes an unsent message out of the outbox and off the timeline. */
export function discardUnsent(localId: string): boolean {
  const entry = outboxEntry(localId);
  if (!entry) return false;
  removeFromOutbox(localId);
  dropMessage(entry.conversationId, localId);
  return true;
}

async function attempt(entry: OutboxEntry, token: string): Promise<void> {
  let stored: unknown;
  try {
    stored = await sendMessage(
      token,
      entry.conversationId,
      entry.text,
      entry.serviceTopicId,
      entry.replyId,
      entry.attachments.map((a) => a.id),
    );
  } catch (failure) {
    markFailed(entry.localId, errorText(failure));
    return;
  }
  const id = storedId(stored);
  if (id === null) {
    markFailed(entry.localId, UNCONFIRMED_TEXT);
    return;
  }
  removeFromOutbox(entry.localId, id);
  showConfirmed(entry.conversationId, entry.localId, { id });
}

function storedId(stored: unknown): string | null {
  const id = isRecord(stored) ? stored.id : undefined;
  if (typeof id === "string" && id !== "") return id;
  return typeof id === "number" ? String(id) : null;
}

/**
 * The outbox entries of a conversation that these service records confirm leave the outbox.
 * Returns their local ids with the confirming records; the caller shows them.
 */
export function confirmFromRecords(
  conversationId: string,
  records: readonly MessageRecord[],
): Map<string, MessageRecord> {
  const confirmed = findConfirmations(outboxEntriesOf(conversationId), records);
  for (const [localId, record] of confirmed) removeFromOutbox(localId, String(record.id));
  return confirmed;
}

/**
 * Shows a confirmed message under the service's id, in place of its local one: the stored
 * message when known, else the local one with the new id. A copy already shown is kept alone.
 */
export function showConfirmed(
  conversationId: string,
  localId: string,
  stored: Partial<MessageView> & { id: string },
): void {
  noteConfirmed(stored.id, localId);
  updateMessages(conversationId, (messages) =>
    messages.some((m) => m.id === stored.id)
      ? messages.filter((m) => m.id !== localId)
      : messages.map((m) => (m.id === localId ? settled({ ...m, ...stored }) : m)),
  );
}

function settled(message: MessageView): MessageView {
  const { delivery: _, ...rest } = message;
  return rest;
}

/** The conversation's unsent messages, as the timeline shows them after a load. */
export function unsentViews(conversationId: string): MessageView[] {
  return outboxEntriesOf(conversationId).map(outboxView);
}

function markDelivery(conversationId: string, localId: string, delivery: Delivery): void {
  setDelivery(localId, delivery);
  updateMessage(conversationId, localId, (m) => ({ ...m, delivery }));
}

function markFailed(localId: string, reason: string): void {
  const entry = outboxEntry(localId);
  // Confirmed or discarded meanwhile: nothing failed that the user still has.
  if (!entry) return;
  markDelivery(entry.conversationId, localId, "failed");
  reportToComposer(NOT_SENT_PREFIX + reason);
}
