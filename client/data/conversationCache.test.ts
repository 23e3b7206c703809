// Starting from the kept conversations, and keeping them, over the fake host with a map for the
// host's cache; the release file and the event stream come from a real loopback server.
import { describe, expect, it } from "vitest";
import { parseStartSnapshot } from "./cacheSnapshot";
import type { RouteAnswer } from "./fakeHost";
import type { HttpResult } from "./host";
import { deferred, message as messageView } from "./testClient";
import { freshClients } from "./testFreshClient";
import { until } from "./testService";

const running = freshClients();

const OWNER = "Анна";
const TOKEN = "secret-token-1";

const freshClient = (routes: Record<string, RouteAnswer>, kept: Record<string, unknown>) =>
  running.start(routes, {
    stored: {
      velk_messenger_session_v1: JSON.stringify({ token: TOKEN, user: { name: OWNER } }),
    },
    kept,
  });

const conversation = (id: string, title: string, messages: object[] = []) => ({
  id,
  title,
  initials: title.slice(0, 2).toUpperCase(),
  color: "#16a34a",
  kind: "direct",
  status: "Личный чат",
  online: true,
  p2p: true,
  unread: 0,
  muted: false,
  pinnedText: null,
  avatarUrl: null,
  isRemote: true,
  lastTime: "10:00",
  lastPreview: "",
  messages,
});
const message = (id: string, text = id) => messageView(id, text, { sender: "Борис" });
const keptStart = (owner = OWNER) => ({
  version: 1,
  owner,
  conversations: [
    conversation("c1", "Борис", [message("m1"), message("m2")]),
    conversation("g1", "Project Team"),
  ],
  folders: [{ id: "f1", name: "Работа", conv_ids: ["g1"] }],
  activeConversationId: "c1",
  topics: [],
  canCreateTopics: false,
  groupInfo: null,
  recent: ["c1", "g1"],
});
const KEPT = { start: keptStart(), "messages:g1": [message("g-m1")] };

const CONVERSATIONS = "GET /v2/comm/v1/conversations";
const LISTED = {
  items: [
    { id: "c1", title: "Борис" },
    { id: "g1", title: "Project Team" },
  ],
};
const messagesOf = (id: string) => `GET /v2/comm/v1/conversations/${id}/messages?limit=100`;

describe("start with kept conversations", () => {
  it("shows the kept list and conversation before the service answers; the reload changes only what changed", async () => {
    const list = deferred<HttpResult>();
    const messages = deferred<HttpResult>();
    const client = await freshClient(
      { [CONVERSATIONS]: () => list.promise, [messagesOf("c1")]: () => messages.promise },
      KEPT,
    );
    const { answer, state } = client;
    const ids = (id: string) =>
      state.conversations.value.find((c) => c.id === id)?.messages.map((m) => m.id);

    await client.session.startClient();
    expect(state.conversations.value.map((c) => c.title)).toEqual(["Борис", "Project Team"]);
    expect(state.activeConversationId.value).toBe("c1");
    expect(ids("c1")).toEqual(["m1", "m2"]);
    expect(state.folders.value.map((f) => f.name)).toEqual(["Работа"]);
    await until(() => ids("g1")?.length === 1);

    list.resolve(
      answer(200, {
        items: [
          { id: "c1", title: "Борис Н." },
          { id: "g1", title: "Project Team", kind: "group" },
        ],
      }),
    );
    await until(() => state.conversations.value[0].title === "Борис Н.");
    expect(ids("c1")).toEqual(["m1", "m2"]);
    messages.resolve(answer(200, [{ id: "m1" }, { id: "m2" }, { id: "m3" }]));
    await until(() => ids("c1")?.length === 3);
  });

  it("offline, the kept conversations stay readable and no error shows", async () => {
    const unreachable = () => {
      throw "Ошибка сети: Couldn't connect to server";
    };
    const client = await freshClient(
      { [CONVERSATIONS]: unreachable, [messagesOf("c1")]: unreachable },
      KEPT,
    );
    const { state } = client;
    await client.session.startClient();
    await until(() => running.fake.callsTo("velk_fetch").length >= 1);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(state.conversations.value.map((c) => c.id)).toEqual(["c1", "g1"]);
    expect(state.conversations.value[0].messages.map((m) => m.id)).toEqual(["m1", "m2"]);
    expect([state.signInError.value, state.composerError.value]).toEqual([null, null]);
    expect(state.session.value?.token).toBe(TOKEN);
  });

  it("writes the list and the newest 200 messages of each opened conversation, never the token; another user's entries go first; sign-out removes all", async () => {
    const many = Array.from({ length: 250 }, (_, i) => ({ id: `m${i}`, body: `текст ${i}` }));
    const client = await freshClient(
      {
        [CONVERSATIONS]: () => client.answer(200, LISTED),
        [messagesOf("c1")]: () => client.answer(200, many),
      },
      { start: keptStart("Пётр"), "messages:x": [message("his")] },
    );
    const { cache, state } = client;
    await client.session.startClient();
    expect(state.conversations.value.map((c) => c.id)).toEqual(["saved"]);
    await until(() => cache.get("messages:c1") !== undefined, 4000);

    const writes = running.fake.calls.filter((c) => c.name.startsWith("cache_")).map((c) => c.name);
    expect(writes.indexOf("cache_clear")).toBeLessThan(writes.indexOf("cache_write"));
    expect([...cache.keys()].sort()).toEqual(["messages:c1", "start"]);
    const start = parseStartSnapshot(cache.get("start"), OWNER)!;
    expect(start.conversations.map((c) => c.id)).toEqual(["c1", "g1"]);
    expect(start.conversations[0].messages.map((m) => m.id)).toEqual(
      many.slice(50).map((m) => m.id),
    );
    const kept = JSON.parse(cache.get("messages:c1")!);
    expect([kept.length, kept[0].id, kept.at(-1).id]).toEqual([200, "m50", "m249"]);
    expect([...cache.values()].some((text) => text.includes(TOKEN))).toBe(false);

    await client.session.signOut();
    expect(cache.size).toBe(0);
    const callsAtSignOut = running.fake.calls.length;
    await new Promise((resolve) => setTimeout(resolve, 1_200));
    expect(running.fake.calls.slice(callsAtSignOut).map((c) => c.name)).not.toContain(
      "cache_write",
    );
  });
});

describe("closing the window", () => {
  it("writes a change made just before the close, and the window waits for it", async () => {
    const client = await freshClient(
      {
        [CONVERSATIONS]: () => client.answer(200, LISTED),
        [messagesOf("c1")]: () => client.answer(200, [{ id: "m1" }]),
      },
      KEPT,
    );
    const { cache, state } = client;
    await client.session.startClient();
    await until(() => running.fake.callsTo("cache_write").length > 0, 4000);

    state.activeConversationId.value = "g1";
    await running.fake.closeWindow();
    expect(parseStartSnapshot(cache.get("start"), OWNER)?.activeConversationId).toBe("g1");
  });
});

describe("parseStartSnapshot", () => {
  it.each([
    ["not JSON", "{not json"],
    ["another user's", JSON.stringify(keptStart("Пётр"))],
    ["another version", JSON.stringify({ ...keptStart(), version: 2 })],
    ["without conversations", JSON.stringify({ ...keptStart(), conversations: [] })],
    [
      "with a conversation without messages",
      JSON.stringify({ ...keptStart(), conversations: [{ id: "c1" }] }),
    ],
  ])("refuses an entry %s", (_, text) => {
    expect(parseStartSnapshot(text, OWNER)).toBeNull();
  });
});
