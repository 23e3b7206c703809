import { conversationMenu, folders } from "../../data/state";
import { ContextMenu, MenuItem } from "../common/ContextMenu";
import { runConversationAction } from "../../data/conversationActions";
import { conversationMenuEntries } from "./menuEntries";
import { MENU_ICONS } from "./menuIcons";

export function ConversationMenu() {
  const menu = conversationMenu.value;
  if (!menu) return null;
  const entries = conversationMenuEntries(menu.chat, folders.value);
  return (
    <ContextMenu
      x={menu.x}
      y={menu.y}
      minWidth={215}
      label={menu.chat.title}
      testId="conversation-menu"
    >
      {entries.map((entry) => (
        <MenuItem
          key={entry.key}
          icon={MENU_ICONS[entry.icon]}
          label={entry.label}
          danger={entry.danger}
          testId={`conversation-menu-${entry.key}`}
          onSelect={() => {
            conversationMenu.value = null;
            void runConversationAction(entry.action, menu.chat);
          }}
        />
      ))}
    </ContextMenu>
  );
}
