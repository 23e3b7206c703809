import type { GroupSettingsForm } from "./state";
import type { GroupSettingsUpdate } from "./types";

/** The body of a settings update: what the service changes and what it keeps. */
export function buildGroupSettingsBody(form: GroupSettingsForm, kind: string): GroupSettingsUpdate {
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
