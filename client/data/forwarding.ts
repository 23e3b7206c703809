// Moving a message into another conversation or one of its topics.
import { forwardMessage, listTopics } from "./api";
import { loadConversation } from "./flows";
import { activeConversation, conversations, forwardDraft, type ForwardDraft } from "./state";
import type { ConversationView, MessageView } from "./viewModels";
import { errorText } from "./errorText";
import { signedInToken } from "./signedIn";

/** The conversations a message can be moved into, the open one included. */
export function forwardTargets(): ConversationView[] {
  return conversations.value.filter((c) => c.isRemote);
}

function firstTarget(open: ConversationView): ConversationView {
  return conversations.value.find((c) => c.isRemote && c.id !== open.id) ?? open;
}

function patchDraft(change: Partial<ForwardDraft>, stillValid: (d: ForwardDraft) => boolean) {
  const draft = forwardDraft.value;
  if (draft && stillValid(draft)) forwardDraft.value = { ...draft, ...change };
}

/** Starts the target's topics; an answer for a target no longer chosen is dropped. */
async function loadTargetTopics(token: string, targetId: string): Promise<void> {
  const targetsIt = (d: ForwardDraft) => d.targetConvId === targetId;
  try {
    const { items } = await listTopics(token, targetId);
    patchDraft({ targetTopics: items, loadingTopics: false }, targetsIt);
  } catch {
    // Without an answer the topics cannot load; the main thread stays the choice.
    patchDraft({ loadingTopics: false }, targetsIt);
  }
}

/** Draft fields for a newly chosen target: main thread, topics still to come for a group. */
function aimedAt(target: ConversationView) {
  return {
    targetConvId: target.id,
    targetTopics: [],
    targetTopicId: "general",
    loadingTopics: target.kind === "group",
  };
}

function loadTopicsOfGroup(token: string, target: ConversationView): void {
  if (target.kind === "group") void loadTargetTopics(token, target.id);
}

export function openForwardDialog(message: MessageView): void {
  const token = signedInToken();
  const open = activeConversation.value;
  if (!token || !open.isRemote) return;
  const target = firstTarget(open);
  forwardDraft.value = {
    msgId: message.id,
    preview: message.text || "📎 Вложение",
    ...aimedAt(target),
    sending: false,
    error: null,
  };
  loadTopicsOfGroup(token, target);
}

export function chooseForwardTarget(conversationId: string): void {
  const token = signedInToken();
  const target = conversations.value.find((c) => c.id === conversationId);
  if (!token || !target || !forwardDraft.value) return;
  forwardDraft.value = { ...forwardDraft.value, ...aimedAt(target), error: null };
  loadTopicsOfGroup(token, target);
}

export function chooseForwardTopic(topicId: string): void {
  patchDraft({ targetTopicId: topicId }, () => true);
}

export function closeForwardDialog(): void {
  forwardDraft.value = null;
}

export async function submitForward(): Promise<void> {
  const token = signedInToken();
  const draft = forwardDraft.value;
  if (!token || !draft || draft.sending) return;
  const open = activeConversation.value;
  const sameDraft = (d: ForwardDraft) => d.msgId === draft.msgId;
  forwardDraft.value = { ...draft, sending: true, error: null };
  try {
    await forwardMessage(token, open.id, draft.msgId, draft.targetConvId, draft.targetTopicId);
  } catch (failure) {
    patchDraft({ sending: false, error: errorText(failure) }, sameDraft);
    return;
  }
  closeForwardDialog();
  if (draft.targetConvId === open.id) await loadConversation(open.id, open.kind, token);
}
