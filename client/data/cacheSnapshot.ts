// What the window keeps of the user's conversations between runs: the shape of the kept entries,
// their bounds, and reading them back. The host seals them; nothing here holds a secret.
import type { FolderRecord, GroupRecord, TopicRecord } from "./types";
import { isRecord, type ConversationView, type MessageView } from "./viewModels";

export const CACHE_LIMITS = { conversations: 50, messagesPerConversation: 200 } as const;

const START_VERSION = 1;

export function messagesEntry(conversationId: string): string {
  return `messages:${conversationId}`;
}

/** The list as it was last shown, with the open conversation's messages and context. */
export interface StartSnapshot {
  version: typeof START_VERSION;
  owner: string;
  /** Only the open conversation carries its messages; the others' are kept under their own entries. */
  conversations: ConversationView[];
  folders: FolderRecord[];
  activeConversationId: string;
  topics: TopicRecord[];
  canCreateTopics: boolean;
  groupInfo: GroupRecord | null;
  /** Conversations opened most recently first, whose messages are kept. */
  recent: string[];
}

/** The messages worth keeping: the newest ones the service has confirmed (the outbox keeps the rest). */
export function keptMessages(messages: MessageView[]): MessageView[] {
  const confirmed = messages.filter((m) => !m.delivery);
  return confirmed.slice(-CACHE_LIMITS.messagesPerConversation);
}

export function startSnapshotOf(
  fields: Omit<StartSnapshot, "version" | "conversations"> & { conversations: ConversationView[] },
): StartSnapshot {
  const conversations = fields.conversations.map((c) => ({
    ...c,
    messages: c.id === fields.activeConversationId ? keptMessages(c.messages) : [],
  }));
  return { ...fields, version: START_VERSION, conversations };
}

function parse(text: string | null | undefined): unknown {
  if (typeof text !== "string") return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function isConversation(value: unknown): value is ConversationView {
  return isRecord(value) && typeof value.id === "string" && Array.isArray(value.messages);
}

/** The kept start entry when it belongs to `owner` and has the shape this client writes. */
export function parseStartSnapshot(
  text: string | null | undefined,
  owner: string,
): StartSnapshot | null {
  const value = parse(text);
  if (!isRecord(value) || value.version !== START_VERSION || value.owner !== owner) return null;
  const { conversations, folders, topics, recent } = value;
  if (!Array.isArray(conversations) || !conversations.every(isConversation)) return null;
  if (conversations.length === 0 || typeof value.activeConversationId !== "string") return null;
  if (!Array.isArray(folders) || !Array.isArray(topics) || !Array.isArray(recent)) return null;
  return value as unknown as StartSnapshot;
}

/** A kept message list, or null when the entry holds none. */
export function parseMessages(text: string | null | undefined): MessageView[] | null {
  const value = parse(text);
  if (!Array.isArray(value)) return null;
  return value.filter((m): m is MessageView => isRecord(m) && typeof m.id === "string");
}
