// For tests: the store back at its first values before each test, a fake host that plays the
// service, and builders of conversations and messages that read like the product's examples.
import { Signal } from "@preact/signals";
import { afterEach, beforeEach } from "vitest";
import { installFakeHost, httpAnswer, type FakeHost } from "./fakeHost";
import { installHost, type HttpRequestArgs, type HttpResult } from "./host";
import { resetMediaCaches } from "./media";
import * as state from "./state";
import { savedPlaceholder, type ConversationView, type MessageView } from "./viewModels";

export { httpAnswer };

/** Every writable signal of the store with the value it held when this module was loaded. */
const firstValues = (Object.values(state) as unknown[])
  .filter((item): item is Signal<unknown> => Object.getPrototypeOf(item) === Signal.prototype)
  .map((item) => [item, item.peek()] as const);

/** Puts every signal of the store back to its first value and forgets the media caches. */
export function resetState(): void {
  for (const [item, value] of firstValues) item.value = value;
  resetMediaCaches();
}

/** Each test of the file starts from the first state; the fake host it installed goes after it. */
export function freshStateEachTest(): void {
  beforeEach(resetState);
  afterEach(() => installHost(null));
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

export function chat(
  id: string,
  title: string,
  messages: MessageView[] = [],
  extra: Partial<ConversationView> = {},
): ConversationView {
  return {
    ...savedPlaceholder(),
    id,
    title,
    kind: "group",
    status: "Группа • 12 участн.",
    isRemote: true,
    messages,
    ...extra,
  };
}

/** Opens the given conversations with the first one selected, signed in as the demo user. */
export function signedInWith(...list: ConversationView[]): void {
  state.session.value = { token: "tok-1", user: { name: "Вика" } };
  state.conversations.value = list;
  state.activeConversationId.value = list[0].id;
}

export function openedMessages(id = state.activeConversationId.value): MessageView[] {
  return state.messagesOf(id) ?? [];
}

type FetchHandler = (request: HttpRequestArgs & { json: any }) => HttpResult | Promise<HttpResult>;

/** A fake host whose `velk_fetch` answers through one handler; the proxy listens on 4321. */
export function fakeService(handler: FetchHandler): FakeHost {
  const host = installFakeHost();
  host.on("velk_fetch", ({ args }: { args: HttpRequestArgs }) =>
    handler({ ...args, json: args.body === null ? null : JSON.parse(args.body) }),
  );
  host.on("get_media_proxy_port", () => 4321);
  return host;
}

/** The service requests made so far, as "METHOD path" with their JSON bodies. */
export function serviceCalls(host: FakeHost): { line: string; json: any }[] {
  return host.callsTo("velk_fetch").map(({ args }) => ({
    line: `${args.args.method} ${new URL(args.args.url).pathname}`,
    json: args.args.body === null ? null : JSON.parse(args.args.body),
  }));
}

/** Lets pending promise callbacks run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

/** A promise with its settlers, to hold an answer back until the test releases it. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => ((resolve = yes), (reject = no)));
  return { promise, resolve, reject };
}
