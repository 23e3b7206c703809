// Sends what the composer holds: saves an edit, or appends an optimistic message and hands it
// to the outbox, which keeps it until the service has stored it.
import { deliverNew } from "./delivery";
import {
  activeConversation,
  activeTopicId,
  appendMessage,
  clearComposerError,
  clearSentText,
  composerText,
  editTarget,
  replyTarget,
  topics,
} from "./state";
import type { AttachmentRecord } from "./types";
import { formatClock, type ConversationView, type MessageView } from "./viewModels";
import { saveEdit } from "./messageActions";
import { remoteTarget } from "./signedIn";
import { localMessageId } from "./localMessageId";

const MAIN_THREAD = "general";

/** Where a new message goes: a conversation and the topic selected in it. */
export interface SendTarget {
  conversation: ConversationView;
  topicId: string;
  topicCount: number;
}

/** The open conversation with its selected topic. */
export function openSendTarget(): SendTarget {
  return {
    conversation: activeConversation.value,
    topicId: activeTopicId.value,
    topicCount: topics.value.length,
  };
}

/**
 * Sends the composer's text, or `override` in its place, with the given attachments. The
 * message goes to `target`, which is the open conversation unless an upload started elsewhere.
 */
export function submitComposer(
  override?: string,
  attachments: AttachmentRecord[] = [],
  target: SendTarget = openSendTarget(),
): void {
  const text = (override ?? composerText.value).trim();
  if (text === "" && attachments.length === 0) return;
  clearComposerError();
  const keepsComposer = override !== undefined && override !== "";
  const edit = editTarget.value;
  if (edit && !keepsComposer && attachments.length === 0) {
    saveEdit(edit.id, text);
    return;
  }
  sendNew(text, attachments, keepsComposer, target);
}

function sendNew(
  text: string,
  attachments: AttachmentRecord[],
  keepsComposer: boolean,
  { conversation, topicId, topicCount }: SendTarget,
): void {
  const reply = replyTarget.value;
  const target = remoteTarget(conversation);
  const message: MessageView = {
    id: localMessageId(),
    sender: "Вы",
    out: true,
    text,
    time: formatClock(),
    read: true,
    viewsCount: 0,
    topicId: topicId === MAIN_THREAD ? "" : topicId,
    replyTo: reply ? { author: reply.author, text: reply.text } : null,
    reactions: [],
    attachments,
    ...(target ? { delivery: "sending" as const } : {}),
  };
  appendMessage(conversation.id, message, text || "📎 Вложение");
  if (!keepsComposer) clearSentText();
  if (!target) return;
  void deliverNew(message, {
    ...target,
    serviceTopicId: topicCount > 1 ? topicId : null,
    replyId: reply?.id ?? null,
  });
}
