// View models the interface renders, mapped from the service's records.
import type { AttachmentRecord, ConversationRecord, MessageRecord, ReactionSummary } from "./types";

export interface ReplyQuote {
  author: string;
  text: string;
}

/** Where an own message stands until the service confirms it. */
export type Delivery = "sending" | "failed";

export interface MessageView {
  id: string;
  sender: string;
  out: boolean;
  text: string;
  time: string;
  read: boolean;
  viewsCount: number;
  topicId: string;
  replyTo: ReplyQuote | null;
  reactions: ReactionSummary[];
  attachments: AttachmentRecord[];
  /** Set only on an own message the service has not confirmed yet. */
  delivery?: Delivery;
}

export interface ConversationView {
  id: string;
  title: string;
  initials: string;
  color: string;
  kind: string;
  status: string;
  online: boolean;
  p2p: boolean;
  unread: number;
  muted: boolean;
  pinnedText: string | null;
  avatarUrl: string | null;
  /** Present on conversations of the service; the saved placeholder has none. */
  isRemote?: boolean;
  lastTime: string;
  lastPreview: string;
  messages: MessageView[];
}

const SAVED_COLOR = "#2563eb";
const GROUP_COLOR = "#0284c7";
const DIRECT_COLOR = "#16a34a";

/** Local 24-hour HH:MM; no value means now, an unparsable value gives "". */
export function formatClock(value?: string | null): string {
  const moment = value ? new Date(value) : new Date();
  if (Number.isNaN(moment.getTime())) return "";
  const hours = String(moment.getHours()).padStart(2, "0");
  const minutes = String(moment.getMinutes()).padStart(2, "0");
  return `${hours}:${minutes}`;
}

/** A wire value as text: strings as they are, numbers and booleans spelled out, else "". */
function text(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

/** Whether a list entry of an answer is a record that can be mapped. */
export function isRecord(value: unknown): value is Record<string, unknown> {
  return !!value && typeof value === "object" && !Array.isArray(value);
}

export function isGroupLike(kind: string): boolean {
  return kind === "group" || kind === "general" || kind === "channel";
}

export function toConversationView(record: ConversationRecord): ConversationView {
  const id = text(record.id);
  const kind = text(record.kind) || "direct";
  const title = text(record.title) || `Диалог ${Array.from(id).slice(0, 6).join("")}`;
  return {
    id,
    title,
    initials: kind === "saved" ? "★" : initialsOf(title),
    color: colorOf(kind),
    kind,
    status: statusOf(kind, Number(record.members_count) || 0),
    online: true,
    p2p: kind !== "saved",
    unread: Number(record.unread) || 0,
    muted: record.muted === true,
    pinnedText: text(record.description) || null,
    avatarUrl: text(record.avatar_url) || null,
    isRemote: true,
    lastTime: formatClock(record.updated_at),
    lastPreview: text(record.last_body),
    messages: [],
  };
}

// By code point, so a surrogate pair stays whole. Compiled patterns: `Array.from` and splitting
// the title cost microseconds a conversation.
const FIRST_TWO_WORDS = /^\s*(\S)\S*\s+(\S)/u;
const FIRST_TWO_CHARACTERS = /^[\s\S]{0,2}/u;

/** The first characters of the first two words, or of a title of one word. */
function initialsOf(title: string): string {
  const words = FIRST_TWO_WORDS.exec(title);
  const initials = words ? words[1] + words[2] : FIRST_TWO_CHARACTERS.exec(title)![0];
  return initials.toUpperCase();
}

function colorOf(kind: string): string {
  if (kind === "saved") return SAVED_COLOR;
  if (kind === "group" || kind === "general") return GROUP_COLOR;
  return DIRECT_COLOR;
}

function statusOf(kind: string, membersCount: number): string {
  if (kind === "saved") return "Сохранённые сообщения";
  if (kind === "group" || kind === "general") {
    return membersCount > 0 ? `Группа • ${membersCount} участн.` : "Группа • онлайн";
  }
  return "Личный чат";
}

export function toMessageView(record: MessageRecord): MessageView {
  const out = record.is_own === true;
  const replyAuthor = text(record.reply_author);
  const replyText = text(record.reply_text);
  const sender = record.sender_name;
  return {
    id: text(record.id),
    sender: sender === undefined || sender === null ? (out ? "Вы" : "Участник") : text(sender),
    out,
    text: text(record.body ?? record.text),
    time: formatClock(record.created_at),
    read: true,
    viewsCount: Number(record.views_count) || 0,
    topicId: text(record.topic_id),
    replyTo:
      replyAuthor || replyText ? { author: replyAuthor || "Сообщение", text: replyText } : null,
    reactions: Array.isArray(record.reactions) ? record.reactions : [],
    attachments: Array.isArray(record.attachments) ? record.attachments : [],
  };
}

/** The conversation list shown before any service data: the user's local notes alone. */
export function savedPlaceholder(): ConversationView {
  return {
    id: "saved",
    title: "Избранное",
    initials: "★",
    color: SAVED_COLOR,
    kind: "saved",
    status: "Локальные заметки",
    online: false,
    p2p: true,
    unread: 0,
    muted: false,
    pinnedText: null,
    avatarUrl: null,
    lastTime: "",
    lastPreview: "",
    messages: [
      {
        id: "m1",
        sender: "Вы",
        out: true,
        text: "Войдите под своим аккаунтом сайта, чтобы загрузить ваши диалоги и группы.",
        time: "05:10",
        read: true,
        viewsCount: 0,
        topicId: "",
        replyTo: null,
        reactions: [],
        attachments: [],
      },
    ],
  };
}
