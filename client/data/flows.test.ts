// The window's flows end to end over the fake host, with the release file and the event stream
// served by a real loopback server.
import { describe, expect, it } from "vitest";
import { httpAnswer, type RouteAnswer } from "./fakeHost";
import type { HttpResult } from "./host";
import { deferred } from "./testClient";
import { freshClients } from "./testFreshClient";
import { until } from "./testService";

const running = freshClients();

/** A fresh client (state, flows, caches) talking to the test service, with a fake host. */
const freshClient = (routes: Record<string, RouteAnswer>, stored: Record<string, string> = {}) =>
  running.start(routes, { stored });

type Client = Awaited<ReturnType<typeof freshClient>>;

const storedSession = (token: string) => ({
  velk_messenger_session_v1: JSON.stringify({ token, user: { name: "Анна" } }),
});
const CONVERSATIONS = "GET /v2/comm/v1/conversations";
const messagesOf = (id: string) => `GET /v2/comm/v1/conversations/${id}/messages?limit=100`;
const LIST = httpAnswer(200, {
  items: [
    { id: "c1", title: "Борис", unread: 3 },
    { id: "g1", title: "Project Team", kind: "group", members_count: 2 },
  ],
  folders: [{ id: "f1", name: "Работа", conv_ids: ["g1"] }],
});

const messageIds = (client: Client, id: string) =>
  client.state.conversations.value.find((c) => c.id === id)?.messages.map((m) => m.id);

describe("start and the session-change step", () => {
  it("with a stored session: token to the host, version check, list, open conversation, stream", async () => {
    const client = await freshClient(
      { [CONVERSATIONS]: LIST, [messagesOf("c1")]: httpAnswer(200, [{ id: "m1", body: "hi" }]) },
      storedSession("t1"),
    );
    await client.session.startClient();
    await until(() => client.state.liveConnected.value && messageIds(client, "c1")?.length === 1);

    const order = running.fake.calls.map((c) =>
      c.name === "velk_fetch" ? c.args.args.url : c.name,
    );
    expect(order).toEqual([
      "credentials_read",
      "cache_read",
      "set_auth_token",
      "plugin:updater|check",
      running.service.origin + "/v2/comm/v1/conversations",
      running.service.origin + "/v2/comm/v1/conversations/c1/messages?limit=100",
    ]);
    expect(running.fake.callsTo("set_auth_token")[0].args).toEqual({ token: "t1" });
    expect(running.service.streamTokens).toEqual(["t1"]);
    const { state } = client;
    expect(state.sessionRestored.value).toBe(true);
    expect(state.conversations.value.map((c) => c.id)).toEqual(["c1", "g1"]);
    expect(state.folders.value).toEqual([{ id: "f1", name: "Работа", conv_ids: ["g1"] }]);
    expect(state.activeConversationId.value).toBe("c1");
    await until(() => state.versionInfo.value !== null);
    expect(state.versionInfo.value?.source).toBe("local-fallback");
  });

  it("without a stored session shows sign-in; the guest preview only checks the version", async () => {
    const client = await freshClient({});
    await client.session.startClient();
    expect(client.state.sessionRestored.value).toBe(true);
    expect(client.state.session.value).toBeNull();
    expect(running.fake.calls.map((c) => c.name)).toEqual(["credentials_read"]);

    client.session.startGuestPreview();
    await until(() => client.state.versionInfo.value !== null);
    expect(running.fake.callsTo("velk_fetch")).toHaveLength(0);
    expect(running.fake.callsTo("set_auth_token")).toHaveLength(0);
    expect(running.service.streamTokens).toEqual([]);
    expect(client.state.conversations.value.map((c) => c.id)).toEqual(["saved"]);
  });

  it("a sign-in without a token shows the main layout but loads and opens nothing", async () => {
    const client = await freshClient({
      "POST /api/auth/login": httpAnswer(200, { user: { name: "A" } }),
    });
    const { state } = client;
    state.guestPreview.value = true;
    state.signInIdentifier.value = "ann";
    state.signInPassword.value = "pw";
    await client.session.submitSignIn();
    await until(() => state.versionInfo.value !== null);
    expect(state.session.value).toEqual({ token: "", user: { name: "A" } });
    expect([state.guestPreview.value, state.signInBusy.value, state.signInError.value]).toEqual([
      false,
      false,
      null,
    ]);
    expect(running.fake.callsTo("velk_fetch")).toHaveLength(1);
    expect(running.fake.callsTo("set_auth_token")).toHaveLength(0);
    expect(running.service.streamTokens).toEqual([]);
  });

  it.each([
    [
      "the service's refusal",
      httpAnswer(401, { detail: "Invalid credentials" }),
      "Неверный логин или пароль.",
    ],
    [
      "a host failure",
      () => {
        throw "Ошибка сети: refused";
      },
      "Ошибка сети: refused",
    ],
  ])("a failed sign-in shows %s and keeps the form", async (_, answer, text) => {
    const client = await freshClient({ "POST /api/auth/login": answer as RouteAnswer });
    const { state } = client;
    state.signInIdentifier.value = "ann";
    state.signInPassword.value = "pw";
    await client.session.submitSignIn();
    expect([state.signInError.value, state.signInBusy.value, state.session.value]).toEqual([
      text,
      false,
      null,
    ]);
    expect([state.signInIdentifier.value, state.signInPassword.value]).toEqual(["ann", "pw"]);
  });
});

describe("reloadAll", () => {
  it("keeps the open conversation when listed, else opens the first; an empty or failed list changes nothing", async () => {
    let list: RouteAnswer = LIST;
    const client = await freshClient({
      [CONVERSATIONS]: () => list as HttpResult,
      [messagesOf("c1")]: httpAnswer(200, []),
      [messagesOf("g1")]: httpAnswer(200, []),
      [messagesOf("c9")]: httpAnswer(200, []),
      "GET /v2/comm/v1/groups/g1": httpAnswer(200, { group: { title: "Project Team" } }),
    });
    const { state, flows } = client;
    const session = { token: "t", user: {} };
    state.session.value = session;
    state.activeConversationId.value = "g1";
    await flows.reloadAll(session);
    expect(state.activeConversationId.value).toBe("g1");
    await until(() => state.groupInfo.value !== null);

    list = httpAnswer(200, { conversations: [{ id: "c9" }] });
    await flows.reloadAll(session);
    expect(state.activeConversationId.value).toBe("c9");

    for (const next of [httpAnswer(200, []), httpAnswer(500, { detail: "down" })]) {
      list = next;
      await flows.reloadAll(session);
      expect(state.conversations.value.map((c) => c.id)).toEqual(["c9"]);
    }
    expect(state.activeConversationId.value).toBe("c9");
  });

  it("does not wait for a version check that hangs", async () => {
    const client = await freshClient({
      [CONVERSATIONS]: LIST,
      [messagesOf("c1")]: httpAnswer(200, []),
    });
    running.fake.on("plugin:updater|check", () => new Promise(() => {}));
    const session = { token: "t", user: {} };
    client.state.session.value = session;
    await client.flows.reloadAll(session);
    expect(client.state.conversations.value.map((c) => c.id)).toEqual(["c1", "g1"]);
    expect(client.state.versionInfo.value).toBeNull();
  });

  it("a refused token signs in again silently with the remembered credentials", async () => {
    const client = await freshClient(
      {
        [CONVERSATIONS]: (request) => (request.token === "t2" ? LIST : httpAnswer(401, {})),
        [messagesOf("c1")]: httpAnswer(200, []),
        "POST /api/auth/login": httpAnswer(200, { token: "t2" }),
      },
      {
        ...storedSession("t1"),
        velk_messenger_creds_v1: JSON.stringify({ ident: "ann", password: "pw" }),
      },
    );
    await client.session.startClient();
    await until(
      () =>
        client.state.session.value?.token === "t2" && running.service.streamTokens.at(-1) === "t2",
    );
    await until(() => client.state.liveConnected.value && running.service.openStreams() === 1);
    await until(() => client.state.conversations.value.length === 2);
    // The list, no longer behind the version check, may refuse t1 before its stream connects.
    expect(running.service.streamTokens.filter((t) => t !== "t1")).toEqual(["t2"]);
    expect(running.fake.callsTo("set_auth_token").map((c) => c.args.token)).toEqual(["t1", "t2"]);
    expect(client.state.signInError.value).toBeNull();
    expect(client.state.conversations.value.map((c) => c.id)).toEqual(["c1", "g1"]);
  });

  it("a refused token without working credentials returns to sign-in with the expiry text", async () => {
    const client = await freshClient({ [CONVERSATIONS]: httpAnswer(403, {}) }, storedSession("t1"));
    await client.session.startClient();
    await until(() => client.state.session.value === null);
    await until(() => running.service.openStreams() === 0);
    expect(client.state.signInError.value).toBe("Сессия истекла — войдите снова.");
    expect(client.state.liveConnected.value).toBe(false);
    expect(client.credentials.size).toBe(0);
  });

  it("drops a list that arrives after sign-out", async () => {
    const late = deferred<HttpResult>();
    const client = await freshClient({ [CONVERSATIONS]: () => late.promise }, storedSession("t1"));
    await client.session.startClient();
    await until(() => running.fake.callsTo("velk_fetch").length === 1);
    await client.session.signOut();
    late.resolve(LIST);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(client.state.conversations.value.map((c) => c.id)).toEqual(["saved"]);
  });
});

describe("opening and loading a conversation", () => {
  const GROUP = {
    title: "Project Team",
    visibility: "open",
    join_mode: "free",
    comments_enabled: false,
    default_permissions: { send_media: false, invite_users: true },
  };

  async function signedInWithList(extra: Record<string, RouteAnswer>) {
    const client = await freshClient({
      [CONVERSATIONS]: LIST,
      [messagesOf("c1")]: httpAnswer(200, []),
      ...extra,
    });
    const session = { token: "t", user: {} };
    client.state.session.value = session;
    await client.flows.reloadAll(session);
    return client;
  }

  it("keeps the others' messages that came live while the load was under way", async () => {
    const answers = [httpAnswer(200, [{ id: "m1", text: "раньше" }])];
    const late = deferred<HttpResult>();
    const client = await signedInWithList({
      [messagesOf("c1")]: () => answers.shift() ?? late.promise,
    });
    const live = await import("./live");
    const loading = client.flows.openConversation(client.state.conversations.value[0]);
    live.handleLiveEvent({ type: "message", conversation_id: "c1", message: { id: "m2" } });
    live.handleLiveEvent({ type: "message", conversation_id: "c1", message: { id: "m3" } });
    // The answer was read after m2 was stored, before m3 was.
    late.resolve(httpAnswer(200, [{ id: "m1" }, { id: "m2" }]));
    await loading;
    expect(messageIds(client, "c1")).toEqual(["m1", "m2", "m3"]);
  });

  it("clears the unread count at once, without telling the service, and loads the group context", async () => {
    const client = await signedInWithList({
      [messagesOf("g1")]: httpAnswer(200, { messages: [{ id: "g-m1", topic_id: "t1" }] }),
      "GET /v2/comm/v1/groups/g1/topics": httpAnswer(200, {
        topics: [{ id: "t1", title: "Т", icon: "💬" }],
        can_create: true,
      }),
      "GET /v2/comm/v1/groups/g1": httpAnswer(200, { group: GROUP }),
      "GET /v2/comm/v1/groups/g1/members": httpAnswer(200, {
        members: [{ id: "u1", role: "owner" }],
      }),
    });
    const { state, flows } = client;
    const c1 = state.conversations.value[0];
    const fetches = running.fake.callsTo("velk_fetch").length;
    state.inviteUrl.value = "https://invite";
    void flows.openConversation(c1);
    expect(state.conversations.value[0].unread).toBe(0);

    await flows.openConversation(state.conversations.value[1]);
    expect(running.fake.callsTo("velk_fetch").length).toBe(fetches + 1 + 4);
    expect(messageIds(client, "g1")).toEqual(["g-m1"]);
    expect(state.topics.value).toEqual([{ id: "t1", title: "Т", icon: "💬" }]);
    expect(state.canCreateTopics.value).toBe(true);
    expect(state.members.value).toHaveLength(1);
    expect(state.inviteUrl.value).toBeNull();
    expect(state.groupSettingsForm.value).toEqual({
      title: "Project Team",
      description: "",
      visibility: "open",
      joinMode: "free",
      historyPolicy: "since_join",
      commentsEnabled: false,
      topicsEnabled: false,
      permissions: {
        send_messages: true,
        send_media: false,
        add_reactions: true,
        add_comments: true,
        invite_users: true,
      },
    });
  });

  it("a group without permissions keeps the previous switches; a failed load changes nothing", async () => {
    const client = await signedInWithList({
      [messagesOf("g1")]: httpAnswer(200, []),
      "GET /v2/comm/v1/groups/g1": httpAnswer(200, { group: { title: "Без прав" } }),
    });
    const { state, flows } = client;
    const previous = { ...state.groupSettingsForm.value.permissions, send_messages: false };
    state.groupSettingsForm.value = { ...state.groupSettingsForm.value, permissions: previous };
    await flows.openConversation(state.conversations.value[1]);
    expect(state.groupSettingsForm.value.title).toBe("Без прав");
    expect(state.groupSettingsForm.value.permissions).toEqual(previous);

    const before = state.conversations.value;
    await flows.loadConversation("c7", "direct", "t");
    expect(state.conversations.value).toBe(before);
  });

  it("a load answered after another conversation was opened fills only its own messages", async () => {
    const slow = deferred<HttpResult>();
    const client = await signedInWithList({
      [messagesOf("g1")]: () => slow.promise,
      "GET /v2/comm/v1/groups/g1": httpAnswer(200, { group: GROUP }),
      "GET /v2/comm/v1/groups/g1/members": httpAnswer(200, { members: [{ id: "u1" }] }),
    });
    const { state, flows } = client;
    const loadingGroup = flows.openConversation(state.conversations.value[1]);
    await flows.openConversation(state.conversations.value[0]);
    slow.resolve(httpAnswer(200, [{ id: "late" }]));
    await loadingGroup;
    expect(messageIds(client, "g1")).toEqual(["late"]);
    expect(state.activeConversationId.value).toBe("c1");
    expect(state.groupInfo.value).toBeNull();
    expect(state.members.value).toEqual([]);
  });

  it("the placeholder opens without a request", async () => {
    const client = await freshClient({});
    client.state.session.value = { token: "t", user: {} };
    await client.flows.openConversation(client.state.conversations.value[0]);
    expect(running.fake.calls).toHaveLength(0);
  });
});

describe("live connection across session changes", () => {
  it("a dropped stream comes back by itself and reloads what it missed; sign-out forgets everything but the identifier", async () => {
    let listed = LIST;
    const client = await freshClient(
      {
        [CONVERSATIONS]: () => listed,
        [messagesOf("c1")]: httpAnswer(200, []),
        [messagesOf("c2")]: httpAnswer(200, [{ id: "missed", body: "пока вас не было" }]),
      },
      storedSession("t1"),
    );
    const { state, session } = client;
    await session.startClient();
    await until(() => state.liveConnected.value);
    listed = httpAnswer(200, { items: [{ id: "c2", title: "Новый" }] });
    running.service.dropStreams();
    await until(() => !state.liveConnected.value);
    await until(() => state.liveConnected.value && messageIds(client, "c2")?.length === 1);
    expect(running.service.streamTokens).toEqual(["t1", "t1"]);
    expect(state.activeConversationId.value).toBe("c2");

    state.signInIdentifier.value = "ann";
    state.signInPassword.value = "pw";
    state.profileDialogOpen.value = true;
    state.composerText.value = "черновик";
    localStorage.setItem("velk_outbox_v1:Анна", "[]");
    running.fake.choosesFiles().on("velk_forget_chosen_files", () => null);
    await session.signOut();
    expect(running.fake.callsTo("velk_forget_chosen_files")).toHaveLength(1);
    expect(client.credentials.size).toBe(0);
    expect(Object.keys(localStorage).filter((key) => key.endsWith(":Анна"))).toEqual([]);
    expect(running.fake.callsTo("set_auth_token").at(-1)!.args).toEqual({ token: "" });
    expect(state.conversations.value.map((c) => c.id)).toEqual(["saved"]);
    expect([state.folders.value, state.topics.value]).toEqual([[], []]);
    expect([state.session.value, state.guestPreview.value, state.profileDialogOpen.value]).toEqual([
      null,
      false,
      false,
    ]);
    expect([state.signInIdentifier.value, state.signInPassword.value]).toEqual(["ann", ""]);
  });

  it("sign-out closes an open stream at once", async () => {
    const client = await freshClient(
      { [CONVERSATIONS]: LIST, [messagesOf("c1")]: httpAnswer(200, []) },
      storedSession("t1"),
    );
    await client.session.startClient();
    await until(() => running.service.openStreams() === 1 && client.state.liveConnected.value);
    const signingOut = client.session.signOut();
    expect(client.state.liveConnected.value).toBe(false);
    await signingOut;
    await until(() => running.service.openStreams() === 0);
  });
});
