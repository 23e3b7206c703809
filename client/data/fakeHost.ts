// An in-memory host for tests: records every call and answers from handlers set per command.
import { installHost, type HostBridge, type HostCommandName, type HttpResult } from "./host";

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
  /** Removes the fake; the next test installs a new one. */
  uninstall(): void;
}

/** Installs a fresh fake host behind `invoke`. Unanswered commands reject like the shell does. */
export function installFakeHost(): FakeHost {
  const calls: RecordedCall[] = [];
  const handlers = new Map<string, Handler>();
  const channels = new Map<number, (message: unknown) => void>();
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
    uninstall: () => installHost(null),
  };
  return fake;
}

/** A `velk_fetch` answer with a JSON body (or a raw text body when given a string). */
export function httpAnswer(status: number, body: unknown = ""): HttpResult {
  const text = typeof body === "string" ? body : JSON.stringify(body);
  return { status, ok: status >= 200 && status < 300, body: text };
}
