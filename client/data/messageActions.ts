// What the action bar, the message menu, the reaction chips, the views counter and a saved
// edit do.
// Local state changes first; reactions, pins and deletions report no failure.
import {
  deleteMessage,
  editMessage,
  getMessageDetails,
  pinMessage as pinOnService,
  toggleReaction,
} from "./api";
import { discardUnsent } from "./delivery";
import {
  activeConversation,
  dropMessage,
  endEditing,
  messageDetails,
  reportToComposer,
  startEditing,
  startReplying,
  updateMessage,
} from "./state";
import type { MessageView } from "./viewModels";
import { applyReaction } from "./applyReaction";
import { errorText } from "./errorText";
import { remoteTarget } from "./signedIn";

export function startReply(message: MessageView): void {
  startReplying({ id: message.id, author: message.sender, text: message.text });
}

/** Saves an edit locally at once; a failure on the service shows in the composer's error line. */
export function saveEdit(messageId: string, text: string): void {
  const conversation = activeConversation.value;
  updateMessage(conversation.id, messageId, (m) => ({ ...m, text }));
  endEditing();
  const target = remoteTarget(conversation);
  if (!target) return;
  editMessage(target.token, target.conversationId, messageId, text).catch((failure: unknown) => {
    reportToComposer(`Не сохранено: ${errorText(failure)}`);
  });
}

export function startEdit(message: MessageView): void {
  startEditing({ id: message.id, text: message.text });
}

export function reactToMessage(messageId: string, emoji: string): void {
  const conversation = activeConversation.value;
  updateMessage(conversation.id, messageId, (m) => ({
    ...m,
    reactions: applyReaction(m.reactions, emoji),
  }));
  const target = remoteTarget(conversation);
  if (target) ignoreFailure(toggleReaction(target.token, target.conversationId, messageId, emoji));
}

export function removeMessage(messageId: string): void {
  // The service never had an unsent message: it only leaves the outbox.
  if (discardUnsent(messageId)) return;
  const conversation = activeConversation.value;
  dropMessage(conversation.id, messageId);
  const target = remoteTarget(conversation);
  if (target) ignoreFailure(deleteMessage(target.token, target.conversationId, messageId));
}

/** Pinning changes nothing locally; the pinned bar follows the service on the next reload. */
export function pinMessage(messageId: string): void {
  const target = remoteTarget();
  if (target) ignoreFailure(pinOnService(target.token, target.conversationId, messageId));
}

/** Opens the views-and-reactions dialog; an answer for a dialog closed meanwhile is dropped. */
export async function openMessageDetails(messageId: string): Promise<void> {
  const target = remoteTarget();
  if (!target) return;
  const dialog = { loading: true, views: [], reactions: [] };
  messageDetails.value = dialog;
  try {
    const details = await getMessageDetails(target.token, target.conversationId, messageId);
    if (messageDetails.value !== dialog) return;
    messageDetails.value = { loading: false, views: details.views, reactions: details.reactions };
  } catch {
    // The host itself failed: the dialog keeps saying it is loading until it is closed.
  }
}

function ignoreFailure(request: Promise<unknown>): void {
  request.catch(() => undefined);
}
