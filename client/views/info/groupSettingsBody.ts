import type { GroupSettingsUpdate } from "../../data/types";

export interface GroupPermissionFlags {
  send_messages: boolean;
  send_media: boolean;
  add_reactions: boolean;
  add_comments: boolean;
  invite_users: boolean;
}

/** The editable copy of a group's settings, as the settings form holds it. */
export interface GroupSettingsFormValues {
  title: string;
  description: string;
  visibility: string;
  joinMode: string;
  historyPolicy: string;
  commentsEnabled: boolean;
  topicsEnabled: boolean;
  permissions: GroupPermissionFlags;
}

/** The body of a settings update: what the service changes and what it keeps. */
export function buildGroupSettingsBody(
  form: GroupSettingsFormValues,
  kind: string,
): GroupSettingsUpdate {
  const body: GroupSettingsUpdate = {
    description: form.description.trim(),
    comments_enabled: form.commentsEnabled,
    default_permissions: { ...form.permissions },
  };
  const title = form.title.trim();
  if (title) body.title = title;
  if (kind !== "general") {
    body.visibility = form.visibility;
    body.join_mode = form.joinMode;
    body.history_policy = form.historyPolicy;
  }
  if (kind === "group") body.topics_enabled = form.topicsEnabled;
  return body;
}
