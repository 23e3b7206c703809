import { activeConversation, session } from "../../data/state";
import type { ConversationView } from "../../data/views";

export { updateMessage, updateMessages } from "../../data/messageUpdates";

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
