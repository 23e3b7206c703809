// The live event stream: one WebSocket per signed-in session, merging new messages in.
import { SERVICE_ORIGIN } from "./config";
import { conversations } from "./state";
import type { MessageRecord } from "./types";
import { toMessageView, type ConversationView } from "./views";

export interface LiveConnection {
  close(): void;
}

/** The stream's address: the origin with http(s) turned into ws(s), and the token. */
export function liveStreamUrl(origin: string, token: string): string {
  const socketOrigin = origin.replace(/^http/, "ws");
  return `${socketOrigin}/v2/comm/ws?token=${encodeURIComponent(token)}`;
}

/**
 * Opens the stream; none for an empty token. `onState` hears true when it opens and false
 * when it closes or fails; `onEvent` hears each frame that is JSON. It is never reopened.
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

/** Merges a `message` event into its listed conversation; every other event is dropped. */
export function handleLiveEvent(event: unknown): void {
  if (!event || typeof event !== "object") return;
  const { type, conversation_id, message } = event as Record<string, unknown>;
  if (type !== "message" || !message || typeof message !== "object") return;
  if (conversation_id === undefined || conversation_id === null || conversation_id === "") return;
  const conversationId = String(conversation_id);
  const list = conversations.value;
  if (!list.some((c) => c.id === conversationId)) return;
  const view = toMessageView(message as MessageRecord);
  conversations.value = list.map((c) => (c.id === conversationId ? withMessage(c, view) : c));
}

function withMessage(
  conversation: ConversationView,
  view: ReturnType<typeof toMessageView>,
): ConversationView {
  const known = conversation.messages.some((m) => m.id === view.id);
  return {
    ...conversation,
    lastPreview: view.text || "Вложение",
    lastTime: view.time,
    messages: known ? conversation.messages : [...conversation.messages, view],
  };
}
