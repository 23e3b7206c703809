// Fixtures for the management and information panel tests: conversations that read like the
// product's examples and a fake host whose service answers come from a route table.
import { installFakeHost, httpAnswer, type FakeHost } from "../../data/fakeHost";
import type { HttpRequestArgs, HttpResult } from "../../data/host";
import * as state from "../../data/state";
import { savedPlaceholder, type ConversationView, type MessageView } from "../../data/views";

export { httpAnswer };

export function chat(
  id: string,
  title: string,
  kind = "group",
  extra: Partial<ConversationView> = {},
) {
  return {
    ...savedPlaceholder(),
    id,
    title,
    kind,
    isRemote: true,
    messages: [],
    ...extra,
  } as ConversationView;
}

export function message(id: string, text: string, extra: Partial<MessageView> = {}): MessageView {
  return {
    id,
    sender: "Анна",
    out: false,
    text,
    time: "10:00",
    read: true,
    viewsCount: 0,
    topicId: "",
    replyTo: null,
    reactions: [],
    attachments: [],
    ...extra,
  };
}

/** Signs in as the demo user with these conversations, the first one open. */
export function signedInWith(...list: ConversationView[]): void {
  state.session.value = { token: "tok-1", user: { name: "Вика" } };
  state.conversations.value = list;
  state.activeConversationId.value = list[0].id;
}

export function signedOut(): void {
  state.session.value = null;
  state.conversations.value = [savedPlaceholder()];
  state.activeConversationId.value = "saved";
}

type Route = (json: any) => HttpResult | Promise<HttpResult>;

/**
 * A fake host answering "METHOD /path" routes; anything else is a 404. The updater reports a
 * release, so a reload's version check settles at once without reaching for the network.
 */
export function fakeService(routes: Record<string, Route>): FakeHost {
  const host = installFakeHost();
  host.on("velk_fetch", ({ args }: { args: HttpRequestArgs }) => {
    const route = routes[`${args.method} ${new URL(args.url).pathname}`];
    const json = args.body === null ? null : JSON.parse(args.body);
    return route ? route(json) : httpAnswer(404, { detail: "not found" });
  });
  host.on("plugin:updater|check", () => ({ rid: 1, currentVersion: "0.1.0", version: "0.1.1" }));
  host.on("get_media_proxy_port", () => 0);
  return host;
}

/** The service requests made so far, as "METHOD path", with their bodies. */
export function serviceCalls(host: FakeHost): { line: string; json: any }[] {
  return host.callsTo("velk_fetch").map(({ args }) => ({
    line: `${args.args.method} ${new URL(args.args.url).pathname}`,
    json: args.args.body === null ? null : JSON.parse(args.args.body),
  }));
}

/** A promise with its resolver, to hold an answer back until the test releases it. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

/** Lets pending promise callbacks run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
}
