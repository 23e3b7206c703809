// For tests of the whole client: each test starts a fresh one (store, flows, caches) with a fake
// host, talking to the loopback test service for the release file and the event stream.
import { afterAll, afterEach, beforeAll, vi } from "vitest";
import type { FakeHost, RouteAnswer } from "./fakeHost";
import { startTestService, type TestService } from "./testService";

export interface FreshClientSetup {
  /** The credential store's entries at start. */
  stored?: Record<string, string>;
  /** The host's cache entries at start, each a value written as JSON. */
  kept?: Record<string, unknown>;
}

/**
 * Registers the hooks that start the test service for the file and end each test's client; the
 * returned `start` makes the test's client. `fake` and `service` are those of the running test.
 */
export function freshClients() {
  const running = {
    service: null as unknown as TestService,
    fake: null as unknown as FakeHost,
    start,
  };
  let signOutLast: (() => Promise<void>) | null = null;

  beforeAll(async () => {
    running.service = await startTestService();
  });
  afterAll(() => running.service.stop());
  afterEach(async () => {
    // Ends the test's live connection, which would otherwise reconnect into the next test.
    await signOutLast?.();
    signOutLast = null;
    running.fake.uninstall();
    running.service.dropStreams();
    vi.unstubAllEnvs();
  });

  async function start(routes: Record<string, RouteAnswer>, setup: FreshClientSetup = {}) {
    const { service } = running;
    vi.resetModules();
    vi.stubEnv("VITE_VELK_SERVICE_ORIGIN", service.origin);
    localStorage.clear();
    service.release = { status: 404, body: "" };
    service.streamTokens = [];
    const hostModule = await import("./fakeHost");
    const fake = (running.fake = hostModule.installFakeHost());
    const credentials = hostModule.fakeCredentialStore(
      fake,
      new Map(Object.entries(setup.stored ?? {})),
    );
    const cache = hostModule.fakeCache(fake, jsonEntries(setup.kept ?? {}));
    fake.on("plugin:updater|check", () => null).on("set_auth_token", () => null);
    hostModule.serveRoutes(fake, service.origin, routes);
    const session = await import("./sessionFlow");
    signOutLast = session.signOut;
    return {
      credentials,
      cache,
      session,
      state: await import("./state"),
      flows: await import("./flows"),
      answer: hostModule.httpAnswer,
    };
  }

  return running;
}

function jsonEntries(values: Record<string, unknown>): Map<string, string> {
  return new Map(Object.entries(values).map(([name, value]) => [name, JSON.stringify(value)]));
}
