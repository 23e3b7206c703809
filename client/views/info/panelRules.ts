import type { AttachmentRecord, GroupRecord, MemberRecord } from "../../data/types";

export type InfoTab = "info" | "media" | "files" | "links";

export const INFO_TABS: readonly { id: InfoTab; label: string }[] = [
  { id: "info", label: "Инфо" },
  { id: "media", label: "Медиа" },
  { id: "files", label: "Файлы" },
  { id: "links", label: "Ссылки" },
];

export const TOPIC_ICONS = ["💬", "📌", "🔥", "📢", "💡", "❓", "🎯", "📚", "\u{1F6E0}", "🤖"];

export const MEMBER_ROWS_LIMIT = 30;

const isGroupOrChannel = (kind: string) => kind === "group" || kind === "channel";

/** Which sections of the info tab a conversation gets. */
export function infoSections(
  kind: string,
  signedIn: boolean,
  group: GroupRecord | null,
  canCreateTopics: boolean,
) {
  const settings = signedIn && group !== null && canManageGroup(group);
  return {
    invite: signedIn && isGroupOrChannel(kind),
    topics: signedIn && kind === "group" && canCreateTopics,
    settings,
    accessChoices: settings && kind !== "general",
    topicsSwitch: settings && kind === "group",
  };
}

export function canManageGroup(group: GroupRecord): boolean {
  return group.can_manage === true || group.my_role === "owner" || group.my_role === "admin";
}

/** "Ваша роль: …" with the visibility, or none when the record names no role. */
export function roleLine(group: GroupRecord | null): string | null {
  if (!group?.my_role) return null;
  if (!group.visibility) return `Ваша роль: ${group.my_role}`;
  const isPublic = group.visibility === "open" || group.visibility === "public";
  return `Ваша роль: ${group.my_role} • ${isPublic ? "Публичный" : "Закрытый"}`;
}

export function memberName(member: MemberRecord): string {
  return member.display_name || member.name || member.username || "Участник";
}

/** The role shown beside a member, none for a plain member. */
export function memberBadge(member: MemberRecord): string | null {
  return member.role && member.role !== "member" ? member.role : null;
}

const isVisualMedia = (a: AttachmentRecord) =>
  /^(image|video)\//.test((a.media_type ?? "").toLowerCase());

/** Attachments of the messages, split into photos and videos and everything else. */
export function splitAttachments(
  messages: readonly { attachments: readonly AttachmentRecord[] }[],
) {
  const all = messages.flatMap((m) => m.attachments);
  return { media: all.filter(isVisualMedia), files: all.filter((a) => !isVisualMedia(a)) };
}
