import { describe, expect, it } from "vitest";
import type { GroupSettingsForm } from "./state";
import { buildGroupSettingsBody } from "./groupSettingsBody";

const form: GroupSettingsForm = {
  title: "  Project Team ",
  description: "  Рабочий чат  ",
  visibility: "open",
  joinMode: "approval",
  historyPolicy: "all",
  commentsEnabled: false,
  topicsEnabled: true,
  permissions: {
    send_messages: true,
    send_media: false,
    add_reactions: true,
    add_comments: false,
    invite_users: true,
  },
};

describe("buildGroupSettingsBody", () => {
  it("sends every field for a group, trimmed", () => {
    expect(buildGroupSettingsBody(form, "group")).toEqual({
      title: "Project Team",
      description: "Рабочий чат",
      visibility: "open",
      join_mode: "approval",
      history_policy: "all",
      comments_enabled: false,
      topics_enabled: true,
      default_permissions: form.permissions,
    });
  });

  it.each([
    ["channel", ["visibility", "join_mode", "history_policy"], ["topics_enabled"]],
    ["general", [], ["visibility", "join_mode", "history_policy", "topics_enabled"]],
  ])("for a %s sends %j and leaves out %j", (kind, present, absent) => {
    const body = buildGroupSettingsBody(form, kind);
    for (const key of present) expect(body).toHaveProperty(key);
    for (const key of absent) expect(body).not.toHaveProperty(key);
    expect(body).toHaveProperty("comments_enabled");
    expect(body.default_permissions).toEqual(form.permissions);
  });

  it("leaves out a blank title but always sends the description", () => {
    const body = buildGroupSettingsBody({ ...form, title: "   ", description: " " }, "group");
    expect(body).not.toHaveProperty("title");
    expect(body.description).toBe("");
  });
});
