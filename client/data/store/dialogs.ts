// The window's panels, menus and dialogs, each with the fields it is filled with; one context
// menu is open at a time, and dialogs open with their fields empty.
import { batch, signal } from "@preact/signals";
import type {
  CatalogueEntry,
  DeviceRecord,
  FolderRecord,
  MessageReactionEntry,
  MessageViewEntry,
  TopicRecord,
  UserSearchResult,
} from "../types";
import type { ConversationView, MessageView } from "../viewModels";

/** Window coordinates in CSS pixels. */
export interface WindowPoint {
  x: number;
  y: number;
}

/** A context menu at window coordinates (CSS pixels of its top-left corner). */
export type MenuAt<Item> = WindowPoint & Item;

export interface ForwardDraft {
  msgId: string;
  preview: string;
  targetConvId: string;
  targetTopics: TopicRecord[];
  targetTopicId: string;
  loadingTopics: boolean;
  sending: boolean;
  error: string | null;
}

export interface MessageDetailsDialog {
  loading: boolean;
  views: MessageViewEntry[];
  reactions: MessageReactionEntry[];
}

export interface ThreadHighlight {
  sender: string;
  text: string;
  score: number;
}

export interface ThreadSummary {
  totalMessages: number;
  authorsCount: number;
  topAuthors: string[];
  links: string[];
  highlights: ThreadHighlight[];
  mediaCount: number;
}

export type RightPanelTab = "info" | "media" | "files" | "links";

// Panels and menus.
export const mainMenuOpen = signal(false);
export const messageMenu = signal<MenuAt<{ msg: MessageView }> | null>(null);
export const rightPanelOpen = signal(false);
export const rightPanelTab = signal<RightPanelTab>("info");
export const folderMenu = signal<MenuAt<{ folder: FolderRecord }> | null>(null);
export const conversationMenu = signal<MenuAt<{ chat: ConversationView }> | null>(null);
export const forwardDraft = signal<ForwardDraft | null>(null);
export const messageDetails = signal<MessageDetailsDialog | null>(null);
export const threadSummary = signal<ThreadSummary | null>(null);

// Dialogs.
export const newFolderDialogOpen = signal(false);
export const newFolderName = signal("");
/** The folder being renamed and the name being typed; none while the dialog is closed. */
export const renameFolderDraft = signal<{ id: string; name: string } | null>(null);
export const contactSearchDialogOpen = signal(false);
export const contactSearchQuery = signal("");
export const contactSearchResults = signal<UserSearchResult[]>([]);
export const createGroupDialogOpen = signal(false);
export const createGroupTitle = signal("");
export const createGroupKind = signal<"group" | "channel">("group");
export const createGroupVisibility = signal<"private" | "open">("private");
export const catalogueDialogOpen = signal(false);
export const catalogueGroups = signal<CatalogueEntry[]>([]);
export const devicesDialogOpen = signal(false);
export const devices = signal<DeviceRecord[]>([]);
export const notificationsDialogOpen = signal(false);
export const privacyDialogOpen = signal(false);
export const profileDialogOpen = signal(false);

/** Closes every menu: a click anywhere outside them does. */
export function closeAllMenus(): void {
  batch(() => {
    closeContextMenus();
    mainMenuOpen.value = false;
  });
}

function closeContextMenus(): void {
  messageMenu.value = null;
  folderMenu.value = null;
  conversationMenu.value = null;
}

// Opening one context menu closes the others.

export function showMessageMenu(at: WindowPoint, msg: MessageView): void {
  batch(() => {
    closeContextMenus();
    messageMenu.value = { ...at, msg };
  });
}

export function showFolderMenu(at: WindowPoint, folder: FolderRecord): void {
  batch(() => {
    closeContextMenus();
    folderMenu.value = { ...at, folder };
  });
}

export function showConversationMenu(at: WindowPoint, chat: ConversationView): void {
  batch(() => {
    closeContextMenus();
    conversationMenu.value = { ...at, chat };
  });
}

// Dialogs open with their fields empty.

export function openNewFolderDialog(): void {
  newFolderName.value = "";
  newFolderDialogOpen.value = true;
}

export function openCreateGroupDialog(): void {
  createGroupTitle.value = "";
  createGroupDialogOpen.value = true;
}

export function openContactSearch(): void {
  contactSearchQuery.value = "";
  contactSearchResults.value = [];
  contactSearchDialogOpen.value = true;
}
