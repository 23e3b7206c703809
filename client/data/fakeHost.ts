// An in-memory host for tests: records every call and answers from handlers set per command.
import {
  installHost,
  type HostBridge,
  type HostCommandName,
  type HttpResult,
  type UploadParams,
} from "./host";

export interface RecordedCall {
  name: string;
  args: any;
}

type Handler = (args: any) => unknown;

export interface FakeHost {
  /** Every call in order, with its arguments as the host would receive them (JSON round trip). */
  calls: RecordedCall[];
  /** Answers a command; the handler may return a value or a promise, or throw a text. */
  on(name: HostCommandName | string, handler: Handler): FakeHost;
  /** The calls made to one command. */
  callsTo(name: HostCommandName | string): RecordedCall[];
  /** Sends a message to a page channel the client opened. */
  sendToChannel(id: number, message: unknown): void;
  /** Makes the host take files as streams, answered by `handler`; none goes back to lists. */
  streamUploads(
    handler: ((params: UploadParams, body: Blob, signal?: AbortSignal) => unknown) | null,
  ): FakeHost;
  /** Makes the host show its own file chooser (answer `velk_choose_files` with `on`). */
  choosesFiles(): FakeHost;
  /** Closes the window as the host does: runs the page's closing tasks and waits for them. */
  closeWindow(): Promise<void>;
  /** Removes the fake; the next test installs a new one. */
  uninstall(): void;
}

/** Installs a fresh fake host behind `invoke`. Unanswered commands reject like the shell does. */
export function installFakeHost(): FakeHost {
  const calls: RecordedCall[] = [];
  const handlers = new Map<string, Handler>();
  const channels = new Map<number, (message: unknown) => void>();
  const closingTasks: (() => Promise<void>)[] = [];
  const bridge: HostBridge = {
    async invoke(name, args) {
      calls.push({ name, args: JSON.parse(JSON.stringify(args ?? {})) });
      const handler = handlers.get(name);
      if (!handler) throw `command ${name} not found`;
      return handler(args);
    },
    channel(onMessage) {
      const id = channels.size + 1;
      channels.set(id, onMessage);
      return id;
    },
    beforeClose(task) {
      closingTasks.push(task);
    },
  };
  installHost(bridge);
  const fake: FakeHost = {
    calls,
    on(name, handler) {
      handlers.set(name, handler);
      return fake;
    },
    callsTo: (name) => calls.filter((c) => c.name === name),
    sendToChannel: (id, message) => channels.get(id)?.(message),
    streamUploads(handler) {
      if (handler) bridge.upload = async (params, body, signal) => handler(params, body, signal);
      else delete bridge.upload;
      return fake;
    },
    choosesFiles() {
      bridge.choosesFiles = true;
      return fake;
    },
    closeWindow: async () => {
      await Promise.allSettled(closingTasks.map((task) => task()));
    },
    uninstall: () => installHost(null),
  };
  return fake;
}

/** A `velk_fetch` answer with a JSON body (or a raw text body when given a string). */
export function httpAnswer(status: number, body: unknown = ""): HttpResult {
  const text = typeof body === "string" ? body : JSON.stringify(body);
  return { status, ok: status >= 200 && status < 300, body: text };
}

/** What a route answers: a result record, or a function of the decoded request. */
export type RouteAnswer =
  HttpResult | ((request: FetchedRequest) => HttpResult | Promise<HttpResult>);

export interface FetchedRequest {
  method: string;
  /** The path and query after the service origin. */
  path: string;
  token: string | null;
  /** The request body parsed from its JSON text; undefined when none was sent. */
  body: any;
}

/**
 * Answers `velk_fetch` from a table keyed "METHOD /path?query" (the path after the origin).
 * An unlisted request answers 404, so a wrong path shows in the test.
 */
export function serveRoutes(fake: FakeHost, origin: string, routes: Record<string, RouteAnswer>) {
  fake.on(
    "velk_fetch",
    ({
      args,
    }: {
      args: { method: string; url: string; token: string | null; body: string | null };
    }) => {
      const path = args.url.startsWith(origin) ? args.url.slice(origin.length) : args.url;
      const request: FetchedRequest = {
        method: args.method,
        path,
        token: args.token,
        body: args.body === null ? undefined : JSON.parse(args.body),
      };
      const answer = routes[`${args.method} ${path}`];
      if (!answer) return httpAnswer(404, { detail: `no route ${args.method} ${path}` });
      return typeof answer === "function" ? answer(request) : answer;
    },
  );
}

/** Backs the credential-store commands with a map; returns the map. */
export function fakeCredentialStore(fake: FakeHost, entries = new Map<string, string>()) {
  fake
    .on("credentials_read", ({ name }: { name: string }) => entries.get(name) ?? null)
    .on("credentials_write", ({ name, value }: { name: string; value: string }) => {
      entries.set(name, value);
      return null;
    })
    .on("credentials_remove", ({ name }: { name: string }) => {
      entries.delete(name);
      return null;
    });
  return entries;
}

/** Backs the cache commands with a map of entry texts; returns the map. */
export function fakeCache(fake: FakeHost, entries = new Map<string, string>()) {
  fake
    .on("cache_read", ({ names }: { names: string[] }) =>
      Object.fromEntries(names.map((name) => [name, entries.get(name) ?? null])),
    )
    .on("cache_write", ({ entries: changes }: { entries: Record<string, string | null> }) => {
      for (const [name, text] of Object.entries(changes)) {
        if (text === null) entries.delete(name);
        else entries.set(name, text);
      }
      return null;
    })
    .on("cache_clear", () => {
      entries.clear();
      return null;
    });
  return entries;
}
