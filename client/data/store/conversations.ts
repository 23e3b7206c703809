// The conversation list, its folders and search, and the open conversation's group context.
import { computed, signal } from "@preact/signals";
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
