import { afterEach, describe, expect, it } from "vitest";
import * as api from "./api";
import { SERVICE_ORIGIN } from "./config";
import { httpAnswer, installFakeHost, serveRoutes, type FakeHost } from "./fakeHost";

let fake: FakeHost;
afterEach(() => fake.uninstall());

function serve(routes: Parameters<typeof serveRoutes>[2]) {
  fake = installFakeHost();
  serveRoutes(fake, SERVICE_ORIGIN, routes);
}

/** The one velk_fetch the operation made, decoded. */
function sentRequest() {
  const [call] = fake.callsTo("velk_fetch");
  return call.args.args as {
    method: string;
    url: string;
    token: string | null;
    body: string | null;
  };
}

describe("serviceRequest", () => {
  it.each([
    ["an empty body", "", {}],
    ["a JSON body", '[{"id":"1"}]', [{ id: "1" }]],
    ["text that is not JSON", "<html>down</html>", { raw: "<html>down</html>" }],
  ])("reads %s", async (_, body, data) => {
    serve({ "GET /x": { status: 502, ok: false, body } });
    expect(await api.serviceRequest("GET", SERVICE_ORIGIN + "/x", "t")).toEqual({
      status: 502,
      ok: false,
      data,
    });
  });

  it("sends an empty object as its text, no body and no token as null", async () => {
    serve({ "POST /x": httpAnswer(200) });
    await api.serviceRequest("POST", SERVICE_ORIGIN + "/x", "", {});
    await api.serviceRequest("POST", SERVICE_ORIGIN + "/x", "tok");
    const [withBody, withoutBody] = fake.callsTo("velk_fetch").map((c) => c.args.args);
    expect(withBody).toEqual({
      method: "POST",
      url: SERVICE_ORIGIN + "/x",
      token: null,
      body: "{}",
    });
    expect(withoutBody.body).toBeNull();
    expect(withoutBody.token).toBe("tok");
  });
});

describe("answer shapes", () => {
  const conv = (id: string) => ({ id, title: id });
  it.each([
    ["a bare array", [conv("1")], [conv("1")], []],
    [
      "an object with items and folders",
      { items: [conv("2")], folders: [{ id: "f", name: "F", conv_ids: ["2"] }] },
      [conv("2")],
      [{ id: "f", name: "F", conv_ids: ["2"] }],
    ],
    [
      "conversations before items",
      { conversations: [conv("3")], items: [conv("4")] },
      [conv("3")],
      [],
    ],
    ["text that is not JSON", "oops", [], []],
  ])("listConversations reads %s", async (_, body, conversations, folders) => {
    serve({ "GET /v2/comm/v1/conversations": httpAnswer(200, body) });
    expect(await api.listConversations("t")).toEqual({ conversations, folders });
  });

  it("listMessages accepts a bare array, messages or items, always asking for 100", async () => {
    for (const body of [[{ id: "m" }], { messages: [{ id: "m" }] }, { items: [{ id: "m" }] }]) {
      serve({ "GET /v2/comm/v1/conversations/c/messages?limit=100": httpAnswer(200, body) });
      expect(await api.listMessages("t", "c")).toEqual([{ id: "m" }]);
      fake.uninstall();
    }
    fake = installFakeHost();
  });

  it("reads only the named fields of list answers: a bare array is an empty list", async () => {
    const bare = httpAnswer(200, [{ id: "x" }]);
    serve({
      "GET /v2/comm/v1/groups/g/members": bare,
      "GET /v2/comm/v1/groups/g/topics": bare,
      "GET /v2/comm/v1/groups/catalogue": bare,
      "GET /v2/comm/users/search?q=ann": bare,
      "GET /v2/comm/devices": bare,
    });
    expect(await api.listMembers("t", "g")).toEqual([]);
    expect(await api.listTopics("t", "g")).toEqual({
      items: [],
      canCreate: false,
      canManage: false,
    });
    expect(await api.listCatalogue("t")).toEqual([]);
    expect(await api.searchUsers("t", "ann")).toEqual([]);
    expect(await api.listDevices("t")).toEqual([]);
  });

  it("reads the second shape of each either-shape answer", async () => {
    serve({
      "GET /v2/comm/v1/groups/g/members": httpAnswer(200, { items: [{ id: "u" }] }),
      "GET /v2/comm/v1/groups/g/topics": httpAnswer(200, {
        items: [{ id: "t1", title: "Т", icon: "💬" }],
        can_create: true,
      }),
      "POST /v2/comm/v1/groups/g/topics": httpAnswer(200, { item: { id: "t2" } }),
      "POST /v2/comm/v1/groups": httpAnswer(200, { id: 7 }),
      "POST /v2/comm/v1/folders": httpAnswer(200, { item: { id: "f" } }),
      "POST /v2/comm/v1/conversations/c/messages": httpAnswer(200, { id: "s1", body: "hi" }),
    });
    expect(await api.listMembers("t", "g")).toEqual([{ id: "u" }]);
    expect(await api.listTopics("t", "g")).toEqual({
      items: [{ id: "t1", title: "Т", icon: "💬" }],
      canCreate: true,
      canManage: false,
    });
    expect(await api.createTopic("t", "g", "Т")).toEqual({ id: "t2" });
    expect(await api.createGroup("t", "G", "group", "private")).toBe("7");
    expect(await api.createFolder("t", "F")).toEqual({ id: "f" });
    expect(await api.sendMessage("t", "c", "hi")).toEqual({ id: "s1", body: "hi" });
  });

  it("sendMessage returns a non-JSON answer as it came, without an id", async () => {
    serve({ "POST /v2/comm/v1/conversations/c/messages": httpAnswer(200, "stored") });
    expect(await api.sendMessage("t", "c", "hi")).toEqual({ raw: "stored" });
  });
});

describe("failure styles", () => {
  const detail = httpAnswer(400, { detail: "Нет прав" });
  const bare = httpAnswer(500, "");

  it("fails with detail, else HTTP {status}", async () => {
    const failing = {
      "PATCH /v2/comm/v1/conversations/c/messages/m": detail,
      "POST /v2/comm/v1/groups/g/join": bare,
    };
    serve(failing);
    await expect(api.editMessage("t", "c", "m", "x")).rejects.toThrow(/^Нет прав$/);
    await expect(api.joinGroup("t", "g")).rejects.toThrow(/^HTTP 500$/);
  });

  it("list operations never use detail; the conversation list tells a refused token apart", async () => {
    for (const [status, text] of [
      [401, "UNAUTHORIZED"],
      [403, "UNAUTHORIZED"],
      [500, "HTTP 500"],
    ] as const) {
      serve({ "GET /v2/comm/v1/conversations": httpAnswer(status, { detail: "x" }) });
      await expect(api.listConversations("t")).rejects.toThrow(new RegExp(`^${text}$`));
      fake.uninstall();
    }
    serve({ "GET /v2/comm/v1/conversations/c/messages?limit=100": detail });
    await expect(api.listMessages("t", "c")).rejects.toThrow(/^HTTP 400$/);
  });

  it("createInvite fails on a 2xx answer without url", async () => {
    serve({ "POST /v2/comm/v1/groups/g/invites": httpAnswer(200, {}) });
    await expect(api.createInvite("t", "g")).rejects.toThrow(/^HTTP 200$/);
  });

  it("fallback operations return empty values on a failure status", async () => {
    serve({});
    expect(await api.getMessageDetails("t", "c", "m")).toEqual({ views: [], reactions: [] });
    expect(await api.getGroup("t", "g")).toBeNull();
    expect(await api.listMembers("t", "g")).toEqual([]);
    expect(await api.listTopics("t", "g")).toEqual({
      items: [],
      canCreate: false,
      canManage: false,
    });
    await expect(api.deleteMessage("t", "c", "m")).resolves.toBeUndefined();
    await expect(api.revokeDevice("t", "d")).resolves.toBeUndefined();
  });

  it("a failing host command reaches the caller with the host's text, even for fallbacks", async () => {
    fake = installFakeHost().on("velk_fetch", () => {
      throw "Ошибка сети: connection refused";
    });
    await expect(api.listMembers("t", "g")).rejects.toBe("Ошибка сети: connection refused");
    await expect(api.pinMessage("t", "c", "m")).rejects.toBe("Ошибка сети: connection refused");
    await expect(api.sendMessage("t", "c", "x")).rejects.toBe("Ошибка сети: connection refused");
  });
});

describe("requests", () => {
  it.each([
    [
      "a send with only attachments to the main thread",
      () => api.sendMessage("t", "c", "", "general", "", ["a1"]),
      "POST",
      "/v2/comm/v1/conversations/c/messages",
      { body: "", attachment_ids: ["a1"] },
    ],
    [
      "a reply in a topic without attachments",
      () => api.sendMessage("t", "c", "ok", "t9", "m1", []),
      "POST",
      "/v2/comm/v1/conversations/c/messages",
      { body: "ok", topic_id: "t9", reply_id: "m1" },
    ],
    [
      "a forward to the main thread",
      () => api.forwardMessage("t", "c", "m", "d", "general"),
      "POST",
      "/v2/comm/v1/conversations/c/messages/m/forward",
      { target_conversation_id: "d" },
    ],
    [
      "a forward into a topic",
      () => api.forwardMessage("t", "c", "m", "d", "t2"),
      "POST",
      "/v2/comm/v1/conversations/c/messages/m/forward",
      { target_conversation_id: "d", target_topic_id: "t2" },
    ],
    [
      "an open group",
      () => api.createGroup("t", "G", "group", "open"),
      "POST",
      "/v2/comm/v1/groups",
      { title: "G", kind: "group", visibility: "open", join_mode: "free", description: "" },
    ],
    [
      "a private channel",
      () => api.createGroup("t", "C", "channel", "private", "о канале"),
      "POST",
      "/v2/comm/v1/groups",
      {
        title: "C",
        kind: "channel",
        visibility: "private",
        join_mode: "invite",
        description: "о канале",
      },
    ],
    [
      "a topic without an icon",
      () => api.createTopic("t", "g", "Новости"),
      "POST",
      "/v2/comm/v1/groups/g/topics",
      { title: "Новости", icon: "💬" },
    ],
    [
      "a reaction",
      () => api.toggleReaction("t", "c", "m", "👍"),
      "POST",
      "/v2/comm/v1/conversations/c/messages/m/reactions",
      { emoji: "👍" },
    ],
    [
      "a pin",
      () => api.pinMessage("t", "c", "m"),
      "POST",
      "/v2/comm/v1/conversations/c/messages/m/pin",
      undefined,
    ],
    [
      "muting a conversation",
      () => api.updateConversationPrefs("t", "c", { muted: true }),
      "PATCH",
      "/v2/comm/v1/conversations/c/prefs",
      { muted: true },
    ],
    [
      "taking a conversation out of a folder",
      () => api.removeFromFolder("t", "f", "c"),
      "DELETE",
      "/v2/comm/v1/folders/f/items/c",
      undefined,
    ],
  ])("builds %s", async (_, operation, method, path, body) => {
    fake = installFakeHost().on("velk_fetch", () => httpAnswer(200, { id: "x", url: "u" }));
    await operation();
    const sent = sentRequest();
    expect([sent.method, sent.url, sent.token]).toEqual([method, SERVICE_ORIGIN + path, "t"]);
    expect(sent.body === null ? undefined : JSON.parse(sent.body)).toEqual(body);
  });

  it("percent-encodes ids and the search query", async () => {
    fake = installFakeHost().on("velk_fetch", () => httpAnswer(200, {}));
    await api.editMessage("t", "a/b?c", "m#1", "x");
    await api.searchUsers("t", "+7 900&x");
    const [edit, search] = fake.callsTo("velk_fetch").map((c) => c.args.args.url);
    expect(edit).toBe(SERVICE_ORIGIN + "/v2/comm/v1/conversations/a%2Fb%3Fc/messages/m%231");
    expect(search).toBe(SERVICE_ORIGIN + "/v2/comm/users/search?q=%2B7%20900%26x");
  });
});
