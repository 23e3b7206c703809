// What the desktop shows of new messages: a notification per conversation, and the unread count
// in the window title and on the launcher.
import { computed, effect } from "@preact/signals";
import { invoke, openChannel, type NotificationArgs } from "./host";
import { openConversation } from "./flows";
import {
  activeConversation,
  conversations,
  folders,
  mutedFolderIds,
  notifDesktop,
  notifPreview,
  notifSound,
} from "./state";
import type { FolderRecord } from "./types";
import { isGroupLike, type ConversationView, type MessageView } from "./viewModels";

export const NEUTRAL_BODY = "Новое сообщение";
const ATTACHMENT_TEXT = "📎 Вложение";

export interface NotificationContext {
  desktop: boolean;
  preview: boolean;
  sound: boolean;
  windowFocused: boolean;
  openConversationId: string;
  folders: FolderRecord[];
  mutedFolderIds: string[];
}

/** Muted by itself, or listed in a folder whose notifications are off. */
export function isSilenced(
  conversation: ConversationView,
  allFolders: FolderRecord[],
  mutedIds: string[],
): boolean {
  if (conversation.muted) return true;
  return allFolders.some(
    (folder) => mutedIds.includes(folder.id) && (folder.conv_ids ?? []).includes(conversation.id),
  );
}

/** The notification a new message from someone else calls for, or null when none is due. */
export function notificationFor(
  conversation: ConversationView,
  message: MessageView,
  context: NotificationContext,
): Omit<NotificationArgs, "onClick"> | null {
  if (!context.desktop || message.out) return null;
  if (context.windowFocused && context.openConversationId === conversation.id) return null;
  if (isSilenced(conversation, context.folders, context.mutedFolderIds)) return null;
  return {
    conversationId: conversation.id,
    title: conversation.title,
    body: context.preview ? previewOf(conversation, message) : NEUTRAL_BODY,
    sound: context.sound,
  };
}

function previewOf(conversation: ConversationView, message: MessageView): string {
  const text = message.text || ATTACHMENT_TEXT;
  return isGroupLike(conversation.kind) ? `${message.sender}: ${text}` : text;
}

/** The page channel that hears clicks on notifications; none until the desktop part starts. */
let clickChannel: number | null = null;
/** Conversations whose notification may still be on the screen. */
const notified = new Set<string>();

function openClicked(message: unknown): void {
  const id = (message as { conversationId?: unknown } | null)?.conversationId;
  const clicked = conversations.value.find((c) => c.id === id);
  if (clicked) void openConversation(clicked);
}

/** Shows a new live message on the desktop when the switches and the window call for it. */
export function notifyOfMessage(conversation: ConversationView, message: MessageView): void {
  const notification = notificationFor(conversation, message, {
    desktop: notifDesktop.value,
    preview: notifPreview.value,
    sound: notifSound.value,
    windowFocused: document.hasFocus(),
    openConversationId: activeConversation.value.id,
    folders: folders.value,
    mutedFolderIds: mutedFolderIds.value,
  });
  if (!notification || clickChannel === null) return;
  // A desktop without a notification service shows nothing; the list still has the message.
  invoke("velk_notify", { ...notification, onClick: clickChannel }).catch(() => {});
  notified.add(conversation.id);
}

/** The user sees the conversation now: its notification has nothing left to tell. */
function closeNotificationOf(conversationId: string): void {
  if (!notified.delete(conversationId)) return;
  invoke("velk_close_notification", { conversationId }).catch(() => {});
}

const openConversationId = computed(() => activeConversation.value.id);

export const totalUnread = computed(() =>
  conversations.value.reduce((sum, conversation) => sum + conversation.unread, 0),
);

/**
 * Starts what the desktop shows: notifications, which open their conversation when clicked and
 * leave the screen when it is opened or the window comes back to it, and the total unread count
 * in the window title and on the launcher. Returns the stop.
 */
export function startDesktopAttention(): () => void {
  clickChannel = openChannel(openClicked);
  const stopCount = effect(() => {
    invoke("velk_set_unread_count", { count: totalUnread.value }).catch(() => {});
  });
  const stopClosing = effect(() => closeNotificationOf(openConversationId.value));
  const closeOnFocus = () => closeNotificationOf(openConversationId.value);
  window.addEventListener("focus", closeOnFocus);
  return () => {
    stopCount();
    stopClosing();
    window.removeEventListener("focus", closeOnFocus);
    notified.clear();
    clickChannel = null;
  };
}
