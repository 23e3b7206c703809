// What every action that reaches the service needs: the signed-in token, the conversation it
// acts in, and the list reload that shows the service's new state.
import { reloadAll } from "./flows";
import { activeConversation, session } from "./state";
import type { ConversationView } from "./viewModels";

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

/** Reloads the conversation list so the sidebar shows the service's new state. */
export function reloadList(): Promise<void> {
  return reloadAll(session.value);
}
