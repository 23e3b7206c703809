import type { ConversationAction } from "../../data/conversationActions";
import type { FolderRecord } from "../../data/types";
import type { ConversationView } from "../../data/viewModels";

export type MenuIcon = "bell" | "bellOff" | "plus" | "x" | "trash" | "logOut" | "pencil";

export interface MenuEntry<Action> {
  key: string;
  icon: MenuIcon;
  label: string;
  danger?: boolean;
  action: Action;
}

const isGroupOrChannel = (kind: string) => kind === "group" || kind === "channel";

/** The entries of a conversation's menu, in their order. */
export function conversationMenuEntries(
  chat: ConversationView,
  folders: readonly FolderRecord[],
): MenuEntry<ConversationAction>[] {
  const entries: MenuEntry<ConversationAction>[] = [
    {
      key: "mute",
      icon: chat.muted ? "bell" : "bellOff",
      label: chat.muted ? "Включить уведомления" : "Отключить уведомления",
      action: { type: "prefs", prefs: { muted: !chat.muted } },
    },
    ...folders.map((folder): MenuEntry<ConversationAction> => {
      const inFolder = (folder.conv_ids ?? []).includes(chat.id);
      return {
        key: `folder-${folder.id}`,
        icon: "plus",
        label: inFolder ? `Убрать из «${folder.name}»` : `В папку «${folder.name}»`,
        action: { type: "folder", folderId: folder.id, add: !inFolder },
      };
    }),
    {
      key: "archive",
      icon: "x",
      label: "Убрать в архив",
      action: { type: "prefs", prefs: { archived: true } },
    },
    {
      key: "hide",
      icon: "trash",
      label: "Скрыть / очистить диалог",
      danger: true,
      action: { type: "prefs", prefs: { hidden: true } },
    },
  ];
  if (isGroupOrChannel(chat.kind)) {
    entries.push(
      {
        key: "leave",
        icon: "logOut",
        label: "Выйти из группы",
        danger: true,
        action: { type: "leaveGroup" },
      },
      {
        key: "delete",
        icon: "trash",
        label: "Удалить группу",
        danger: true,
        action: { type: "deleteGroup" },
      },
    );
  }
  return entries;
}

export type FolderAction = "rename" | "toggleMute" | "delete";

/** The entries of a user folder's menu. */
export function folderMenuEntries(
  folderId: string,
  mutedFolderIds: readonly string[],
): MenuEntry<FolderAction>[] {
  const muted = mutedFolderIds.includes(folderId);
  return [
    { key: "rename", icon: "pencil", label: "Переименовать папку", action: "rename" },
    {
      key: "mute",
      icon: muted ? "bell" : "bellOff",
      label: muted ? "Включить звук папки" : "Тихий режим папки",
      action: "toggleMute",
    },
    { key: "delete", icon: "trash", label: "Удалить папку", danger: true, action: "delete" },
  ];
}
