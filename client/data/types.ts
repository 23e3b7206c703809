// Wire records of the VELK service as the client reads and writes them.
// Every field may be missing on the wire; the mapping functions fill the gaps.

export type ConversationKind = "direct" | "group" | "general" | "channel" | "saved";

export interface ConversationRecord {
  id: string;
  title?: string;
  kind?: ConversationKind | string;
  members_count?: number;
  unread?: number;
  muted?: boolean;
  description?: string;
  avatar_url?: string;
  updated_at?: string;
  last_body?: string;
}

export interface FolderRecord {
  id: string;
  name: string;
  conv_ids: string[];
}

export interface ReactionSummary {
  emoji: string;
  count: number;
  mine: boolean;
}

export interface AttachmentRecord {
  id: string;
  filename: string;
  media_type: string;
  size: number;
  url: string;
  no_download?: boolean;
}

export interface MessageRecord {
  id: string;
  sender_name?: string;
  is_own?: boolean;
  body?: string | null;
  text?: string | null;
  created_at?: string;
  views_count?: number;
  topic_id?: string;
  reply_author?: string;
  reply_text?: string;
  reactions?: ReactionSummary[];
  attachments?: AttachmentRecord[];
}

export interface MessageViewEntry {
  id: string;
  name: string;
  nickname: string;
  read_at: string;
}

export interface MessageReactionEntry {
  name: string;
  nickname: string;
  emoji: string;
}

export interface MessageDetails {
  views: MessageViewEntry[];
  reactions: MessageReactionEntry[];
}

export interface GroupPermissions {
  send_messages?: boolean;
  send_media?: boolean;
  add_reactions?: boolean;
  add_comments?: boolean;
  invite_users?: boolean;
}

export interface GroupRecord {
  title?: string;
  description?: string;
  visibility?: "private" | "open" | "public" | string;
  join_mode?: "invite" | "approval" | "free" | string;
  history_policy?: "since_join" | "all" | string;
  comments_enabled?: boolean;
  topics_enabled?: boolean;
  default_permissions?: GroupPermissions;
  my_role?: string;
  can_manage?: boolean;
}

/** Body of `updateGroup`, built by the information panel. */
export interface GroupSettingsUpdate {
  title?: string;
  description: string;
  visibility?: string;
  join_mode?: string;
  history_policy?: string;
  comments_enabled: boolean;
  topics_enabled?: boolean;
  default_permissions: Required<GroupPermissions>;
}

export interface MemberRecord {
  id: string;
  display_name?: string;
  name?: string;
  username?: string;
  role?: string;
}

export interface TopicRecord {
  id: string;
  title: string;
  icon: string;
}

export interface UserSearchResult {
  user_id?: string;
  id?: string;
  display_name?: string;
  name?: string;
  nickname?: string;
  username?: string;
}

export interface CatalogueEntry {
  id: string;
  title: string;
  description?: string;
  members_count?: number;
  is_member?: boolean;
}

export interface DeviceRecord {
  device_id: string;
  device_name: string;
  last_seen_at?: string;
}

export interface UserRecord {
  name?: string;
  username?: string;
  email?: string;
}

/** Body of `updateConversationPrefs`: exactly one field. */
export type ConversationPrefs = { muted: boolean } | { archived: true } | { hidden: true };

/** An event of the live stream; only `message` events are acted on. */
export interface LiveEvent {
  type?: unknown;
  conversation_id?: unknown;
  message?: unknown;
}

/** The plain release file the version check reads. */
export interface ReleaseFile {
  version?: string;
  androidApkUrl?: string;
  desktopUrl?: string;
}

/** The signed-in session: the bearer token (may be empty) and the user as the service told. */
export interface Session {
  token: string;
  user: UserRecord;
}

/** Remembered credentials for the automatic re-sign-in. */
export interface RememberedCredentials {
  ident: string;
  password: string;
}

/** Result of the client version check. */
export interface VersionInfo {
  clientVersion: string;
  latestClientVersion: string;
  hasClientUpdate: boolean;
  installUpdate: (() => Promise<void>) | null;
  /** The updater found the version, and the system's package manager will install it. */
  packageManaged: boolean;
  downloadUrl: string | null;
  checkedAt: string;
  source: "host-updater" | "server" | "local-fallback";
}

/** A link to an outside video site, found in a message's text. */
export interface ExternalVideo {
  provider: "youtube" | "rutube" | "vk" | "instagram";
  providerName: string;
  mediaId: string;
  sourceUrl: string;
  embedUrl: string;
}

export interface VideoPreview {
  thumbnailUrl: string;
  title: string;
}

export interface QuickTemplate {
  cmd: string;
  title: string;
  text: string;
}
