// Fixtures for the management and information panel tests: conversations that read like the
// product's examples and a fake host whose service answers come from a route table.
import { installFakeHost, httpAnswer, type FakeHost } from "../../data/fakeHost";
import type { HttpRequestArgs, HttpResult } from "../../data/host";
import * as state from "../../data/state";
import { savedPlaceholder, type ConversationView } from "../../data/viewModels";

export { httpAnswer };
export {
  deferred,
  freshStateEachTest,
  message,
  serviceCalls,
  settle,
  signedInWith,
} from "../../data/testClient";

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
