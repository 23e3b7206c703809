// Small builders for flow and view tests: a signed-in user, conversations and messages
// that read like the product's examples, and a fake host that answers service calls.
import { installFakeHost, httpAnswer, type FakeHost } from "../../data/fakeHost";
import type { HttpRequestArgs, HttpResult } from "../../data/host";
import { resetMediaCaches } from "../../data/media";
import * as state from "../../data/state";
import { savedPlaceholder, type ConversationView, type MessageView } from "../../data/viewModels";

export { httpAnswer };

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
  return state.conversations.value.find((c) => c.id === id)?.messages ?? [];
}

/** Puts every state item this folder touches back to its initial value. */
export function resetState(): void {
  const s = state;
  s.session.value = null;
  s.conversations.value = [savedPlaceholder()];
  s.activeConversationId.value = "saved";
  s.activeTopicId.value = "general";
  s.topics.value = [];
  s.canCreateTopics.value = false;
  s.composerError.value = null;
  s.composerText.value = "";
  s.replyTarget.value = null;
  s.editTarget.value = null;
  s.uploading.value = false;
  s.emojiPickerOpen.value = false;
  s.voiceRecording.value = false;
  s.chatSearchOpen.value = false;
  s.chatSearchQuery.value = "";
  s.messageMenu.value = null;
  s.lightboxUrl.value = null;
  s.videoPlayer.value = null;
  s.messageDetails.value = null;
  s.forwardDraft.value = null;
  s.createTopicDialogOpen.value = false;
  resetMediaCaches();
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
