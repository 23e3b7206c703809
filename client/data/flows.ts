// The automatic flows that fill the central state: reload, load and open a conversation.
import { batch } from "@preact/signals";
import { getGroup, listConversations, listMembers, listMessages, listTopics } from "./api";
import type { TopicList } from "./api";
import { mapInSlices } from "./mapInSlices";
import { isRefusedSession } from "./serviceError";
import { SERVICE_ORIGIN } from "./config";
import { confirmFromRecords, unsentViews } from "./delivery";
import { endSession } from "./sessionFlow";
import {
  activeConversation,
  activeConversationId,
  clearComposerError,
  conversations,
  messagesOf,
  selectConversation,
  session,
  showConversationList,
  showGroupContext,
  updateMessages,
  versionInfo,
} from "./state";
import type { MemberRecord, Session } from "./types";
import { checkClientVersion } from "./versionCheck";
import {
  isGroupLike,
  isRecord,
  toConversationView,
  toMessageView,
  type ConversationView,
  type MessageView,
} from "./viewModels";

/**
 * The conversation list and folders, then the open conversation again. The version check runs
 * beside it: a release endpoint that is slow or out of reach holds nothing up.
 */
export async function reloadAll(current: Session | null): Promise<void> {
  void refreshVersionInfo();
  const token = current?.token;
  if (!token) return;
  let listed;
  try {
    listed = await listConversations(token);
  } catch (failure) {
    // A late refusal for a session that is no longer current ends nothing.
    if (isRefusedSession(failure) && session.value === current) await endSession();
    return;
  }
  const mapped = await mapInSlices(listed.conversations.filter(isRecord), toConversationView);
  // A list that arrives after the user signed out or in as someone else is not theirs to see.
  if (session.value !== current) return;
  const views = withHeldMessages(mapped);
  if (views.length === 0) return;
  const keep = views.find((c) => c.id === activeConversationId.value) ?? views[0];
  showConversationList(views, listed.folders.filter(isRecord), keep.id);
  void loadConversation(keep.id, keep.kind, token);
}

/**
 * The listed conversations with the messages they already show (kept from an earlier run, loaded
 * or live), so a reload changes no timeline until that conversation's own load answers.
 */
function withHeldMessages(listed: ConversationView[]): ConversationView[] {
  const held = new Map(conversations.value.map((c) => [c.id, c.messages]));
  return listed.map((c) => {
    const messages = held.get(c.id);
    return messages ? { ...c, messages } : c;
  });
}

let versionChecks = 0;

/** Only the newest of overlapping checks sets `versionInfo`. */
async function refreshVersionInfo(): Promise<void> {
  const check = ++versionChecks;
  const info = await checkClientVersion(SERVICE_ORIGIN);
  if (check === versionChecks) versionInfo.value = info;
}

const NO_TOPICS: TopicList = { items: [], canCreate: false, canManage: false };

/**
 * Loads a conversation's messages and, for group-like kinds, its topics, group and members.
 * Any failure leaves the state as it was. Only the conversation still open gets the context.
 */
export async function loadConversation(id: string, kind: string, token: string): Promise<void> {
  const groupLike = isGroupLike(kind);
  const heldBefore = new Set((messagesOf(id) ?? []).map((m) => m.id));
  let answers;
  try {
    answers = await Promise.all([
      listMessages(token, id, 100),
      groupLike ? listTopics(token, id) : NO_TOPICS,
      groupLike ? getGroup(token, id) : null,
      groupLike ? listMembers(token, id) : ([] as MemberRecord[]),
    ]);
  } catch {
    return;
  }
  const [messages, topicList, group, memberList] = answers;
  batch(() => {
    const records = messages.filter(isRecord);
    confirmFromRecords(id, records);
    const mapped = records.map(toMessageView);
    updateMessages(id, (held) => [
      ...withLateArrivals(mapped, held, heldBefore),
      ...unsentViews(id),
    ]);
    if (activeConversation.value.id !== id) return;
    showGroupContext({
      topics: topicList.items,
      canCreateTopics: topicList.canCreate,
      group,
      members: memberList,
    });
  });
}

/**
 * The loaded messages, then the messages that came live or were confirmed while the load was
 * under way and that its answer, read before they were stored, does not hold. Replacing the
 * list with the answer alone would take them off the screen until the next load. Unsent
 * messages are left to the outbox.
 */
function withLateArrivals(
  loaded: MessageView[],
  held: MessageView[],
  heldBefore: ReadonlySet<string>,
): MessageView[] {
  const loadedIds = new Set(loaded.map((m) => m.id));
  const late = held.filter((m) => !m.delivery && !heldBefore.has(m.id) && !loadedIds.has(m.id));
  return late.length > 0 ? [...loaded, ...late] : loaded;
}

/** Selects a conversation, clears its unread count locally and loads it from the service. */
export async function openConversation(conversation: ConversationView): Promise<void> {
  batch(() => {
    selectConversation(conversation.id);
    clearComposerError();
  });
  const token = session.value?.token;
  if (conversation.isRemote && token)
    await loadConversation(conversation.id, conversation.kind, token);
}
