// The user's conversations as last seen, kept sealed by the host between runs: read at start so
// the first frame shows them, written as they change, removed at sign-out.
import { batch, effect } from "@preact/signals";
import { unsentViews } from "./delivery";
import { beforeWindowCloses, invoke } from "./host";
import { START_ENTRY, readStartEntry } from "./cacheStartRead";
import {
  CACHE_LIMITS,
  keptMessages,
  messagesEntry,
  parseMessages,
  parseStartSnapshot,
  startSnapshotOf,
  type StartSnapshot,
} from "./cacheSnapshot";
import {
  activeConversationId,
  canCreateTopics,
  conversations,
  folders,
  groupInfo,
  messagesOf,
  showConversationList,
  showGroupContext,
  topics,
  updateMessages,
} from "./state";
import type { MessageView } from "./viewModels";

/** How long changes gather before they are written: a crash (not a close) loses at most this. */
export const CACHE_WRITE_DELAY_MS = 1_000;

/** The kept start entry of `owner`; null when there is none, it is another user's or unreadable. */
export async function readCachedStart(owner: string): Promise<StartSnapshot | null> {
  try {
    return parseStartSnapshot((await readStartEntry())[START_ENTRY], owner);
  } catch {
    return null;
  }
}

/** Puts the kept list and open conversation in place, as the reload would leave them. */
export function showCachedStart(snapshot: StartSnapshot): void {
  recent = snapshot.recent.slice(0, CACHE_LIMITS.conversations);
  const openId = snapshot.activeConversationId;
  batch(() => {
    showConversationList(snapshot.conversations, snapshot.folders, openId);
    updateMessages(openId, (kept) => [...kept, ...unsentViews(openId)]);
    showGroupContext({
      topics: snapshot.topics,
      canCreateTopics: snapshot.canCreateTopics,
      group: snapshot.groupInfo,
      members: [],
    });
  });
  // Entries kept for conversations that leave the recent list are removed at the next write.
  for (const id of recent) written.set(id, NOT_READ);
  const active = messagesOf(snapshot.activeConversationId);
  if (active) written.set(snapshot.activeConversationId, active);
}

/** Fills the other recently opened conversations with their kept messages, where none came since. */
export async function loadCachedMessages(): Promise<void> {
  const wanted = recent.filter((id) => messagesOf(id)?.length === 0);
  if (wanted.length === 0) return;
  let kept: Record<string, string | null>;
  try {
    kept = await invoke("cache_read", { names: wanted.map(messagesEntry) });
  } catch {
    return;
  }
  batch(() => {
    for (const id of wanted) {
      const messages = parseMessages(kept[messagesEntry(id)]);
      if (messages)
        updateMessages(id, (held) => (held.length > 0 ? held : keptShown(id, messages)));
    }
  });
}

/** Kept messages with the unsent ones after them, noted as written since the cache holds them. */
function keptShown(id: string, messages: MessageView[]): MessageView[] {
  const shown = [...messages, ...unsentViews(id)];
  written.set(id, shown);
  return shown;
}

// The writer: follows the state for one owner and writes what changed, gathered.
let owner: string | null = null;
/** The owner whose entries the cache is known to hold; any other's are cleared before writing. */
let verifiedOwner: string | null = null;
let recent: string[] = [];
/** The message lists as last written, by conversation, to write only those that changed. */
const written = new Map<string, MessageView[]>();
/** Stands for an entry kept by an earlier run that this one has not read. */
const NOT_READ: MessageView[] = [];
let stopFollowing: (() => void) | null = null;
let pending: ReturnType<typeof setTimeout> | null = null;
/** The latest write, which a closing window waits for. */
let lastWrite: Promise<void> = Promise.resolve();
let writesBeforeClose = false;

/** Writes for `newOwner` from now on (none stops writing); `restored` says the cache already holds theirs. */
export function keepCache(newOwner: string | null, restored = false): void {
  if (newOwner === owner) return;
  stopWriting();
  owner = newOwner;
  if (restored) verifiedOwner = newOwner;
  if (newOwner === null) return;
  if (!writesBeforeClose) {
    beforeWindowCloses(writePendingNow);
    writesBeforeClose = true;
  }
  if (newOwner !== verifiedOwner) {
    recent = [];
    written.clear();
  }
  stopFollowing = effect(() => {
    noteOpened(activeConversationId.value);
    void [conversations.value, folders.value, topics.value, groupInfo.value];
    schedule();
  });
}

/** Stops writing and removes the cache with its key. */
export async function forgetCache(): Promise<void> {
  stopWriting();
  owner = null;
  verifiedOwner = null;
  recent = [];
  written.clear();
  await invoke("cache_clear", {}).catch(() => {});
}

function stopWriting(): void {
  stopFollowing?.();
  stopFollowing = null;
  if (pending !== null) clearTimeout(pending);
  pending = null;
}

function noteOpened(id: string): void {
  recent = [id, ...recent.filter((r) => r !== id)].slice(0, CACHE_LIMITS.conversations);
}

function schedule(): void {
  if (pending !== null) return;
  pending = setTimeout(() => {
    pending = null;
    lastWrite = flush();
  }, CACHE_WRITE_DELAY_MS);
}

/** Writes the changes that wait for their time at once, and waits until nothing is being written. */
async function writePendingNow(): Promise<void> {
  if (pending !== null) {
    clearTimeout(pending);
    pending = null;
    lastWrite = flush();
  }
  await lastWrite;
}

async function flush(): Promise<void> {
  const writer = owner;
  const list = conversations.value;
  if (writer === null || !list.some((c) => c.isRemote)) return;
  if (verifiedOwner !== writer) {
    await invoke("cache_clear", {}).catch(() => {});
    if (owner !== writer) return;
    verifiedOwner = writer;
  }
  const listed = new Set(list.map((c) => c.id));
  recent = recent.filter((id) => listed.has(id));
  const entries = changedEntries(writer);
  // A failed write is left to the next change: the cache is only ever behind, never wrong.
  await invoke("cache_write", { entries }).catch(() => {});
}

function changedEntries(writer: string): Record<string, string | null> {
  const activeId = activeConversationId.value;
  const snapshot = startSnapshotOf({
    owner: writer,
    conversations: conversations.value,
    folders: folders.value,
    activeConversationId: activeId,
    topics: topics.value,
    canCreateTopics: canCreateTopics.value,
    groupInfo: groupInfo.value,
    recent,
  });
  const entries: Record<string, string | null> = { [START_ENTRY]: JSON.stringify(snapshot) };
  for (const id of written.keys()) {
    if (recent.includes(id)) continue;
    entries[messagesEntry(id)] = null;
    written.delete(id);
  }
  for (const id of recent) {
    const messages = messagesOf(id);
    if (!messages || messages.length === 0 || written.get(id) === messages) continue;
    entries[messagesEntry(id)] = JSON.stringify(keptMessages(messages));
    written.set(id, messages);
  }
  return entries;
}
