// The conversation list, its folders and search, and the open conversation's group context, with
// the changes that a reload, a kept start, opening a conversation and signing out make to them.
import { batch, computed, signal } from "@preact/signals";
import type {
  FolderRecord,
  GroupPermissions,
  GroupRecord,
  MemberRecord,
  TopicRecord,
} from "../types";
import { savedPlaceholder, type ConversationView } from "../viewModels";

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
export const sidebarQuery = signal("");

/** The open conversation: the one with `activeConversationId`, else the first listed. */
export const activeConversation = computed<ConversationView>(() => {
  const list = conversations.value;
  return list.find((c) => c.id === activeConversationId.value) ?? list[0];
});

// Topic creation (shared by the information panel and the create-topic dialog).
export const newTopicTitle = signal("");
export const newTopicIcon = signal("💬");
export const createTopicDialogOpen = signal(false);
export const createTopicError = signal<string | null>(null);

export function openCreateTopicDialog(): void {
  createTopicError.value = null;
  createTopicDialogOpen.value = true;
}

/** The conversation list with its folders, and which of its conversations is open. */
export function showConversationList(
  list: ConversationView[],
  folderList: FolderRecord[],
  openId: string,
): void {
  batch(() => {
    conversations.value = list;
    folders.value = folderList;
    activeConversationId.value = openId;
  });
}

/** What the open conversation shows around its messages; empty for a conversation of two. */
export interface GroupContext {
  topics: TopicRecord[];
  canCreateTopics: boolean;
  group: GroupRecord | null;
  members: MemberRecord[];
}

/** The open conversation's group context, in its main thread, with the panel's notices cleared. */
export function showGroupContext(context: GroupContext): void {
  batch(() => {
    topics.value = context.topics;
    canCreateTopics.value = context.canCreateTopics;
    activeTopicId.value = "general";
    groupInfo.value = context.group;
    members.value = context.members;
    groupSettingsForm.value = formFromGroup(context.group, groupSettingsForm.value);
    inviteUrl.value = null;
    infoNotice.value = null;
  });
}

/** Opens a conversation in its main thread, read; its topics come with its load. */
export function selectConversation(id: string): void {
  batch(() => {
    activeConversationId.value = id;
    topics.value = [];
    activeTopicId.value = "general";
    conversations.value = conversations.value.map((c) => (c.id === id ? { ...c, unread: 0 } : c));
  });
}

/** Back to the list of a signed-out window. */
export function forgetConversations(): void {
  batch(() => {
    conversations.value = [savedPlaceholder()];
    folders.value = [];
    topics.value = [];
  });
}

/** The settings form for a loaded group; permissions stay as they were when the record has none. */
export function formFromGroup(
  group: GroupRecord | null,
  previous: GroupSettingsForm,
): GroupSettingsForm {
  const defaults = defaultGroupSettingsForm();
  const permissions = group?.default_permissions;
  return {
    title: group?.title ?? defaults.title,
    description: group?.description ?? defaults.description,
    visibility: group?.visibility ?? defaults.visibility,
    joinMode: group?.join_mode ?? defaults.joinMode,
    historyPolicy: group?.history_policy ?? defaults.historyPolicy,
    commentsEnabled: group?.comments_enabled !== false,
    topicsEnabled: group?.topics_enabled === true,
    permissions: permissions
      ? {
          send_messages: permissions.send_messages !== false,
          send_media: permissions.send_media !== false,
          add_reactions: permissions.add_reactions !== false,
          add_comments: permissions.add_comments !== false,
          invite_users: permissions.invite_users === true,
        }
      : { ...previous.permissions },
  };
}
