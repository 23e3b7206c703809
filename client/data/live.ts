// The live event stream: one WebSocket per signed-in session, merging new messages in.
import { SERVICE_ORIGIN } from "./config";
import { activeConversation, appendMessage, conversations } from "./state";
import { notifyOfMessage } from "./notifications";
import type { MessageRecord } from "./types";
import { confirmFromRecords, showConfirmed } from "./delivery";
import { toMessageView } from "./viewModels";

export interface LiveConnection {
  close(): void;
}

/** The stream's address: the origin with http(s) turned into ws(s), and the token. */
export function liveStreamUrl(origin: string, token: string): string {
  const socketOrigin = origin.replace(/^http/, "ws");
  return `${socketOrigin}/v2/comm/ws?token=${encodeURIComponent(token)}`;
}

/**
 * Opens the stream once; none for an empty token. `onState` hears true when it opens and false
 * when it closes or fails; `onEvent` hears each frame that is JSON.
 */
export function openLiveConnection(
  token: string,
  onEvent: (event: unknown) => void,
  onState: (open: boolean) => void,
  origin: string = SERVICE_ORIGIN,
): LiveConnection | null {
  if (!token) return null;
  let socket: WebSocket;
  try {
    socket = new WebSocket(liveStreamUrl(origin, token));
  } catch {
    onState(false);
    return null;
  }
  socket.onopen = () => onState(true);
  socket.onclose = () => onState(false);
  socket.onerror = () => onState(false);
  socket.onmessage = (frame) => {
    if (typeof frame.data !== "string") return;
    let event: unknown;
    try {
      event = JSON.parse(frame.data);
    } catch {
      return;
    }
    onEvent(event);
  };
  return { close: () => socket.close() };
}

export const RECONNECT_FIRST_MS = 1_000;
export const RECONNECT_MAX_MS = 30_000;

/** The wait before reconnection attempt `attempt` (0 first): 1 s doubling up to 30 s, ±20 %. */
export function reconnectDelay(attempt: number, random: () => number = Math.random): number {
  const base = Math.min(RECONNECT_MAX_MS, RECONNECT_FIRST_MS * 2 ** attempt);
  return Math.min(RECONNECT_MAX_MS, Math.round(base * (0.8 + 0.4 * random())));
}

export interface LiveHandlers {
  onEvent(event: unknown): void;
  onState(open: boolean): void;
  /** The stream is open again after it was down: whatever it missed meanwhile must be loaded. */
  onReopen(): void;
}

/**
 * Holds the stream open for as long as it is not closed: after a drop it reopens with a growing
 * wait, at once when the network comes back. None for an empty token.
 */
export function keepLiveConnection(
  token: string,
  handlers: LiveHandlers,
  origin: string = SERVICE_ORIGIN,
  delayOf: (attempt: number) => number = reconnectDelay,
): LiveConnection | null {
  if (!token) return null;
  let socket: LiveConnection | null = null;
  let retry: ReturnType<typeof setTimeout> | undefined;
  let attempt = 0;
  let wasDown = false;
  let closed = false;

  const connect = () => {
    retry = undefined;
    let down = false;
    socket = openLiveConnection(
      token,
      handlers.onEvent,
      (open) => {
        if (closed) return;
        if (open) {
          attempt = 0;
          handlers.onState(true);
          if (wasDown) handlers.onReopen();
          return;
        }
        handlers.onState(false);
        // A failure reports an error and then a close: one reconnection each.
        if (down) return;
        down = wasDown = true;
        retry = setTimeout(connect, delayOf(attempt++));
      },
      origin,
    );
  };
  const reconnectNow = () => {
    if (retry === undefined || closed) return;
    clearTimeout(retry);
    attempt = 0;
    connect();
  };

  globalThis.addEventListener?.("online", reconnectNow);
  connect();
  return {
    close() {
      closed = true;
      clearTimeout(retry);
      globalThis.removeEventListener?.("online", reconnectNow);
      socket?.close();
    },
  };
}

/**
 * Merges a `message` event into its listed conversation; every other event is dropped. An own
 * message that the outbox is waiting for takes the place of its unconfirmed copy. A new message
 * from someone else counts as unread unless its conversation is open, and may notify.
 */
export function handleLiveEvent(event: unknown): void {
  if (!event || typeof event !== "object") return;
  const { type, conversation_id, message } = event as Record<string, unknown>;
  if (type !== "message" || !message || typeof message !== "object") return;
  if (conversation_id === undefined || conversation_id === null || conversation_id === "") return;
  const conversationId = String(conversation_id);
  const conversation = conversations.value.find((c) => c.id === conversationId);
  if (!conversation) return;
  const record = message as MessageRecord;
  const view = toMessageView(record);
  const known = conversation.messages.some((m) => m.id === view.id);
  const [confirmedId] = known ? [] : confirmFromRecords(conversationId, [record]).keys();
  if (confirmedId !== undefined) showConfirmed(conversationId, confirmedId, view);
  const arrived = !known && !view.out;
  const unseen = arrived && activeConversation.value.id !== conversationId;
  // Confirming may have changed the conversation: merge into the current entry.
  appendMessage(conversationId, view, view.text || "Вложение", unseen);
  const merged = conversations.value.find((c) => c.id === conversationId);
  if (arrived && merged) notifyOfMessage(merged, view);
}
