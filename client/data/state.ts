// The central state of the window: one named signal per item, with its initial value.
// Views read `.value`; the flows in this folder and the views' own actions write them.
import { computed, signal } from "@preact/signals";
import {
  PREFERENCE_KEYS,
  loadMutedFolders,
  readQuickTemplates,
  readSwitch,
  readTheme,
} from "./preferences";
import type {
  CatalogueEntry,
  DeviceRecord,
  ExternalVideo,
  FolderRecord,
  GroupPermissions,
  GroupRecord,
  MemberRecord,
  MessageReactionEntry,
  MessageViewEntry,
  Session,
  TopicRecord,
  UserSearchResult,
  VersionInfo,
} from "./types";
import { savedPlaceholder, type ConversationView, type MessageView } from "./viewModels";

export interface GroupSettingsForm {
  title: string;
  description: string;
  visibility: string;
  joinMode: string;
  historyPolicy: string;
  commentsEnabled: boolean;
  topicsEnabled: boolean;
  permissions: Required<GroupPermissions>;
}

export function defaultGroupSettingsForm(): GroupSettingsForm {
  return {
    title: "",
    description: "",
    visibility: "private",
    joinMode: "invite",
    historyPolicy: "since_join",
    commentsEnabled: true,
    topicsEnabled: false,
    permissions: {
      send_messages: true,
      send_media: true,
      add_reactions: true,
      add_comments: true,
      invite_users: false,
    },
  };
}

/** A context menu at window coordinates (CSS pixels of its top-left corner). */
export type MenuAt<Item> = { x: number; y: number } & Item;

export interface ReplyTarget {
  id: string;
  author: string;
  text: string;
}

export interface EditTarget {
  id: string;
  text: string;
}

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

// Session and sign-in screen.
/** False until the stored session has been read at start; nothing is chosen before that. */
export const sessionRestored = signal(false);
export const session = signal<Session | null>(null);
export const guestPreview = signal(false);
export const signInIdentifier = signal("");
export const signInPassword = signal("");
export const signInShowPassword = signal(false);
export const signInBusy = signal(false);
export const signInError = signal<string | null>(null);

// Conversations, folders and the open conversation's context.
export const conversations = signal<ConversationView[]>([savedPlaceholder()]);
export const folders = signal<FolderRecord[]>([]);
export const activeFolderId = signal("all");
export const activeConversationId = signal("saved");
export const activeTopicId = signal("general");
export const topics = signal<TopicRecord[]>([]);
export const canCreateTopics = signal(false);
export const groupInfo = signal<GroupRecord | null>(null);
export const members = signal<MemberRecord[]>([]);
export const inviteUrl = signal<string | null>(null);
export const groupSettingsForm = signal<GroupSettingsForm>(defaultGroupSettingsForm());
export const infoNotice = signal<string | null>(null);
export const composerError = signal<string | null>(null);

/** The open conversation: the one with `activeConversationId`, else the first listed. */
export const activeConversation = computed<ConversationView>(() => {
  const list = conversations.value;
  return list.find((c) => c.id === activeConversationId.value) ?? list[0];
});

// Live updates and version check.
export const liveConnected = signal(false);
export const versionInfo = signal<VersionInfo | null>(null);

// Local preferences.
export const mutedFolderIds = signal<string[]>(loadMutedFolders());
export const notifSound = signal(readSwitch(PREFERENCE_KEYS.notifSound));
export const notifDesktop = signal(readSwitch(PREFERENCE_KEYS.notifDesktop));
export const notifPreview = signal(readSwitch(PREFERENCE_KEYS.notifPreview));
export const autoSignInEnabled = signal(readSwitch(PREFERENCE_KEYS.autoSignIn));
export const theme = signal(readTheme());
export const quickTemplates = signal(readQuickTemplates());

// Composer.
export const composerText = signal("");
export const replyTarget = signal<ReplyTarget | null>(null);
export const editTarget = signal<EditTarget | null>(null);
export const uploading = signal(false);
/** How much of the files being uploaded has gone, 0–100; null when no upload runs. */
export const uploadPercent = signal<number | null>(null);
export const emojiPickerOpen = signal(false);
export const voiceRecording = signal(false);

// Topic creation (shared by the information panel and the create-topic dialog).
export const newTopicTitle = signal("");
export const newTopicIcon = signal("💬");
export const createTopicDialogOpen = signal(false);
export const createTopicError = signal<string | null>(null);

// Search.
export const sidebarQuery = signal("");
export const chatSearchOpen = signal(false);
export const chatSearchQuery = signal("");

// Panels and menus.
export const mainMenuOpen = signal(false);
export const rightPanelOpen = signal(false);
export const rightPanelTab = signal<RightPanelTab>("info");
export const messageMenu = signal<MenuAt<{ msg: MessageView }> | null>(null);
export const folderMenu = signal<MenuAt<{ folder: FolderRecord }> | null>(null);
export const conversationMenu = signal<MenuAt<{ chat: ConversationView }> | null>(null);
export const lightboxUrl = signal<string | null>(null);
export const videoPlayer = signal<{ video: ExternalVideo; title: string } | null>(null);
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
