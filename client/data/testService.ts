// For tests: a loopback server that plays the service's own parts the client reaches directly,
// the release file and the live event stream.
import http from "node:http";
import type { AddressInfo } from "node:net";
import { WebSocketServer, type WebSocket } from "ws";

export interface ReleaseAnswer {
  status: number;
  body: string;
  /** Holds the answer back this long. */
  delayMs?: number;
}

export interface TestService {
  origin: string;
  /** What GET /releases/messenger-version.json answers. */
  release: ReleaseAnswer;
  releaseRequests: number;
  /** The tokens of the stream connections, in the order they were opened. */
  streamTokens: string[];
  /** Sends a text frame to every open stream connection. */
  broadcast(frame: string): void;
  /** Closes every open stream connection from the service's side. */
  dropStreams(): void;
  openStreams(): number;
  stop(): Promise<void>;
}

export async function startTestService(): Promise<TestService> {
  const sockets = new Set<WebSocket>();
  const server = http.createServer((request, response) => {
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (request.method === "OPTIONS") {
      response.writeHead(204, { "Access-Control-Allow-Headers": "*" }).end();
      return;
    }
    if (request.url !== "/releases/messenger-version.json") {
      response.writeHead(404).end();
      return;
    }
    service.releaseRequests += 1;
    const { status, body, delayMs = 0 } = service.release;
    const timer = setTimeout(() => {
      response.writeHead(status).end(body);
    }, delayMs);
    response.on("close", () => clearTimeout(timer));
  });
  const streams = new WebSocketServer({ server, path: "/v2/comm/ws" });
  streams.on("connection", (socket, request) => {
    const query = new URL(request.url ?? "", "http://x").searchParams;
    service.streamTokens.push(query.get("token") ?? "");
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;

  const service: TestService = {
    origin: `http://127.0.0.1:${port}`,
    release: { status: 404, body: "" },
    releaseRequests: 0,
    streamTokens: [],
    broadcast: (frame) => sockets.forEach((s) => s.send(frame)),
    dropStreams: () => sockets.forEach((s) => s.close()),
    openStreams: () => sockets.size,
    async stop() {
      sockets.forEach((s) => s.terminate());
      streams.close();
      // Answers still held back are let through, so no client sees a reset connection.
      server.closeIdleConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
  return service;
}

/** Resolves once `condition` holds, polling briefly; fails after `timeoutMs`. */
export async function until(condition: () => boolean, timeoutMs = 3000): Promise<void> {
  const started = Date.now();
  while (!condition()) {
    if (Date.now() - started > timeoutMs) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
