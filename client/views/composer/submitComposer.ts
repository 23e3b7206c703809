// Sends what the composer holds: saves an edit, or appends an optimistic message and
// replaces its local id with the service's once the service has stored it.
import { editMessage, sendMessage } from "../../data/api";
import {
  activeConversation,
  activeTopicId,
  composerError,
  composerText,
  conversations,
  editTarget,
  emojiPickerOpen,
  replyTarget,
  topics,
} from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import { formatClock, type ConversationView, type MessageView } from "../../data/views";
import { remoteTarget, updateMessage, updateMessages } from "../timeline/serviceContext";
import { errorText } from "./errorText";
import { localMessageId, noteConfirmed } from "./localMessageId";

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
  composerError.value = null;
  const keepsComposer = override !== undefined && override !== "";
  const edit = editTarget.value;
  if (edit && !keepsComposer && attachments.length === 0) {
    saveEdit(edit.id, text);
    return;
  }
  sendNew(text, attachments, keepsComposer, target);
}

function saveEdit(messageId: string, text: string): void {
  const conversation = activeConversation.value;
  updateMessage(conversation.id, messageId, (m) => ({ ...m, text }));
  editTarget.value = null;
  composerText.value = "";
  const target = remoteTarget(conversation);
  if (!target) return;
  editMessage(target.token, target.conversationId, messageId, text).catch((failure: unknown) => {
    composerError.value = `Не сохранено: ${errorText(failure)}`;
  });
}

function sendNew(
  text: string,
  attachments: AttachmentRecord[],
  keepsComposer: boolean,
  { conversation, topicId, topicCount }: SendTarget,
): void {
  const reply = replyTarget.value;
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
  };
  conversations.value = conversations.value.map((c) =>
    c.id === conversation.id
      ? {
          ...c,
          messages: [...c.messages, message],
          lastPreview: text || "📎 Вложение",
          lastTime: message.time,
        }
      : c,
  );
  if (!keepsComposer) {
    composerText.value = "";
    replyTarget.value = null;
    emojiPickerOpen.value = false;
  }
  const target = remoteTarget(conversation);
  if (!target) return;
  const serviceTopic = topicCount > 1 ? topicId : null;
  sendMessage(
    target.token,
    target.conversationId,
    text,
    serviceTopic,
    reply?.id ?? null,
    attachments.map((a) => a.id),
  ).then(
    (stored) => confirmSent(conversation.id, message.id, storedId(stored)),
    (failure: unknown) => {
      composerError.value = `Не отправлено: ${errorText(failure)}`;
    },
  );
}

function storedId(stored: unknown): string | null {
  const id = (stored as { id?: unknown } | null)?.id;
  return id === undefined || id === null || id === "" ? null : String(id);
}

/** Gives the optimistic message the service's id, in the conversation it was sent from. */
function confirmSent(conversationId: string, localId: string, id: string | null): void {
  if (id === null) return;
  noteConfirmed(id, localId);
  updateMessages(conversationId, (messages) =>
    // The live stream may have delivered the stored message already; keep one copy.
    messages.some((m) => m.id === id)
      ? messages.filter((m) => m.id !== localId)
      : messages.map((m) => (m.id === localId ? { ...m, id } : m)),
  );
}
