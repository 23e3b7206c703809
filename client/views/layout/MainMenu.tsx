// The main menu under the menu button: status line, eight entries and sign-out.
import { batch } from "@preact/signals";
import {
  Bell,
  Bookmark,
  Compass,
  Laptop,
  LogOut,
  Moon,
  Shield,
  Sun,
  User,
  Users,
} from "lucide-preact";
import type { LucideIcon } from "lucide-preact";
import {
  catalogueDialogOpen,
  conversations,
  devicesDialogOpen,
  liveConnected,
  mainMenuOpen,
  notificationsDialogOpen,
  openCreateGroupDialog,
  privacyDialogOpen,
  profileDialogOpen,
  session,
  theme,
} from "../../data/state";
import { openConversation } from "../../data/flows";
import { signOut } from "../../data/sessionFlow";
import { toggleTheme } from "../../theme/theme";
import { loadDevices } from "../../data/deviceActions";
import { loadCatalogue } from "../../data/groupActions";
import { menuStatusLine } from "./rowTexts";

interface Entry {
  id: string;
  icon: LucideIcon;
  label: string;
  run: () => void;
  danger?: boolean;
}

function openSaved(): void {
  const saved = conversations.value.find((c) => c.kind === "saved" || c.title === "Избранное");
  if (saved) void openConversation(saved);
}

function entries(): Entry[] {
  const dark = theme.value === "dark";
  return [
    { id: "saved", icon: Bookmark, label: "Избранное", run: openSaved },
    {
      id: "new-group",
      icon: Users,
      label: "Новая группа или канал",
      run: openCreateGroupDialog,
    },
    {
      id: "catalogue",
      icon: Compass,
      label: "Каталог групп и каналов",
      run: () => {
        catalogueDialogOpen.value = true;
        void loadCatalogue();
      },
    },
    {
      id: "notifications",
      icon: Bell,
      label: "Уведомления",
      run: () => (notificationsDialogOpen.value = true),
    },
    {
      id: "devices",
      icon: Laptop,
      label: "Мои устройства",
      run: () => {
        devicesDialogOpen.value = true;
        void loadDevices();
      },
    },
    {
      id: "privacy",
      icon: Shield,
      label: "Приватность и сохранность",
      run: () => (privacyDialogOpen.value = true),
    },
    {
      id: "profile",
      icon: User,
      label: "Профиль и обновления",
      run: () => (profileDialogOpen.value = true),
    },
    {
      id: "theme",
      icon: dark ? Sun : Moon,
      label: dark ? "Светлая тема" : "Тёмная тема",
      run: toggleTheme,
    },
    {
      id: "sign-out",
      icon: LogOut,
      label: session.value ? "Выйти из аккаунта" : "Войти в аккаунт",
      run: () => void signOut(),
      danger: true,
    },
  ];
}

export function MainMenu() {
  const choose = (entry: Entry) => {
    batch(() => {
      mainMenuOpen.value = false;
      entry.run();
    });
  };
  return (
    <div
      class="main-menu"
      role="menu"
      aria-label="Меню"
      data-testid="main-menu"
      onClick={(event) => event.stopPropagation()}
    >
      <div class="main-menu__status" role="presentation" data-testid="main-menu-status">
        {menuStatusLine(liveConnected.value, session.value)}
      </div>
      {entries().map((entry) => (
        <button
          type="button"
          role="menuitem"
          key={entry.id}
          class={entry.danger ? "main-menu__item main-menu__item--danger" : "main-menu__item"}
          data-testid={`main-menu-${entry.id}`}
          onClick={() => choose(entry)}
        >
          <entry.icon size={16} />
          <span>{entry.label}</span>
        </button>
      ))}
    </div>
  );
}
