// The open conversation's timeline: its search and what opens from a message, and the changes to
// every conversation's messages. The messages are held in each conversation's entry of
// `conversations`; the functions below are what changes them.
import { signal } from "@preact/signals";
import type { ExternalVideo } from "../types";
import type { MessageView } from "../viewModels";
import { conversations } from "./conversations";

export const chatSearchOpen = signal(false);
export const chatSearchQuery = signal("");
export const lightboxUrl = signal<string | null>(null);
export const videoPlayer = signal<{ video: ExternalVideo; title: string } | null>(null);

/** A listed conversation's messages; undefined when it is not listed. */
export function messagesOf(conversationId: string): MessageView[] | undefined {
  return conversations.value.find((c) => c.id === conversationId)?.messages;
}

/** Replaces one conversation's messages; a conversation no longer listed is left alone. */
export function updateMessages(
  conversationId: string,
  change: (messages: MessageView[]) => MessageView[],
): void {
  conversations.value = conversations.value.map((c) => {
    if (c.id !== conversationId) return c;
    const messages = change(c.messages);
    return messages === c.messages ? c : { ...c, messages };
  });
}

/** Applies a change to one message of a conversation. */
export function updateMessage(
  conversationId: string,
  messageId: string,
  change: (message: MessageView) => MessageView,
): void {
  updateMessages(conversationId, (messages) =>
    messages.map((m) => (m.id === messageId ? change(m) : m)),
  );
}

/** Takes one message off a conversation's timeline. */
export function dropMessage(conversationId: string, messageId: string): void {
  updateMessages(conversationId, (messages) => messages.filter((m) => m.id !== messageId));
}

/**
 * A new message at the end of its conversation, shown once however often it comes; the list
 * entry shows `preview` as its latest, and counts it unread when `unseen`.
 */
export function appendMessage(
  conversationId: string,
  message: MessageView,
  preview: string,
  unseen = false,
): void {
  conversations.value = conversations.value.map((c) => {
    if (c.id !== conversationId) return c;
    const known = c.messages.some((m) => m.id === message.id);
    return {
      ...c,
      lastPreview: preview,
      lastTime: message.time,
      messages: known ? c.messages : [...c.messages, message],
      unread: c.unread + (unseen ? 1 : 0),
    };
  });
}
