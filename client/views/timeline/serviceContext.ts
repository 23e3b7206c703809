import { activeConversation, conversations, session } from "../../data/state";
import type { ConversationView, MessageView } from "../../data/views";

/** The session's bearer token when the user is signed in (a non-empty token), else null. */
export function signedInToken(): string | null {
  return session.value?.token || null;
}

/** Token and conversation id when actions in this conversation reach the service, else null. */
export function remoteTarget(
  conversation: ConversationView = activeConversation.value,
): { token: string; conversationId: string } | null {
  const token = signedInToken();
  if (!token || !conversation.isRemote) return null;
  return { token, conversationId: conversation.id };
}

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
