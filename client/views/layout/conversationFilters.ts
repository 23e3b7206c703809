// Which conversations a folder tab and the sidebar search show, and the tabs' unread totals.
import type { ConversationView } from "../../data/views";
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

export function passesFolder(
  conversation: ConversationView,
  folderId: string,
  folders: readonly FolderRecord[],
): boolean {
  if (folderId === "all") return true;
  if (folderId === "personal")
    return conversation.kind === "direct" || conversation.kind === "saved";
  if (folderId === "groups")
    return conversation.kind === "group" || conversation.kind === "general";
  const folder = folders.find((f) => f.id === folderId);
  if (!folder) return true;
  return (folder.conv_ids ?? []).includes(conversation.id);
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
  return all.filter((c) => passesFolder(c, folderId, folders) && passesSearch(c, query));
}

export function tabUnreadTotal(
  all: readonly ConversationView[],
  folderId: string,
  folders: readonly FolderRecord[],
): number {
  return all.reduce((sum, c) => (passesFolder(c, folderId, folders) ? sum + c.unread : sum), 0);
}
