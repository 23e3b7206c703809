// The texts of a conversation row, the main menu's status line and the header's connection pill.
import type { ConversationView } from "../../data/viewModels";
import type { Session } from "../../data/types";

export function rowTime(conversation: ConversationView): string {
  const last = conversation.messages[conversation.messages.length - 1];
  return last?.time || conversation.lastTime || "";
}

export function rowPreview(conversation: ConversationView): string {
  const last = conversation.messages[conversation.messages.length - 1];
  if (!last) return conversation.lastPreview || "Нет сообщений";
  return (last.out ? "Вы: " : "") + (last.text || "📎 Вложение");
}

export function menuStatusLine(live: boolean, session: Session | null): string {
  const user = session?.user;
  const who = user?.name || user?.username || "Аккаунт";
  return `● ${live ? "В сети" : "Подключение"} • ${who}`;
}

export function connectionPillText(live: boolean, session: Session | null): string {
  if (!session) return "Войти в аккаунт";
  const user = session.user;
  if (live) return `● ${user?.name || user?.username || "Аккаунт"}`;
  return `○ ${user?.name || "Синхронизация"}`;
}
