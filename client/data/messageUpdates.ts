// Changes to one conversation's messages in the central state.
import { conversations } from "./state";
import type { MessageView } from "./viewModels";

/** Replaces one conversation's messages; a conversation no longer listed is left alone. */
export function updateMessages(
  conversationId: string,
  change: (messages: MessageView[]) => MessageView[],
): void {
  conversations.value = conversations.value.map((c) =>
    c.id === conversationId ? { ...c, messages: change(c.messages) } : c,
  );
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
