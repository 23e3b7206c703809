// Which conversations a folder tab and the sidebar search show, and the tabs' unread totals.
import type { ConversationView } from "../../data/viewModels";
import type { FolderRecord } from "../../data/types";

export interface BuiltInTab {
  id: string;
  label: string;
}

export const BUILT_IN_TABS: readonly BuiltInTab[] = [
  { id: "all", label: "Все" },
  { id: "personal", label: "Личные" },
  { id: "groups", label: "Группы" },
];

/** The folder test of a tab, built once per list so that large folders stay cheap to test. */
export function folderTest(
  folderId: string,
  folders: readonly FolderRecord[],
): (conversation: ConversationView) => boolean {
  if (folderId === "all") return () => true;
  if (folderId === "personal") return (c) => c.kind === "direct" || c.kind === "saved";
  if (folderId === "groups") return (c) => c.kind === "group" || c.kind === "general";
  const folder = folders.find((f) => f.id === folderId);
  if (!folder) return () => true;
  const members = new Set(folder.conv_ids ?? []);
  return (c) => members.has(c.id);
}

/** A query of only white space filters nothing; otherwise the untrimmed query must match. */
export function passesSearch(conversation: ConversationView, query: string): boolean {
  if (query.trim() === "") return true;
  const needle = query.toLowerCase();
  return (
    conversation.title.toLowerCase().includes(needle) ||
    conversation.lastPreview.toLowerCase().includes(needle)
  );
}

export function listedConversations(
  all: readonly ConversationView[],
  folderId: string,
  folders: readonly FolderRecord[],
  query: string,
): ConversationView[] {
  const inFolder = folderTest(folderId, folders);
  return all.filter((c) => inFolder(c) && passesSearch(c, query));
}

export function tabUnreadTotal(
  all: readonly ConversationView[],
  folderId: string,
  folders: readonly FolderRecord[],
): number {
  const inFolder = folderTest(folderId, folders);
  return all.reduce((sum, c) => (inFolder(c) ? sum + c.unread : sum), 0);
}
