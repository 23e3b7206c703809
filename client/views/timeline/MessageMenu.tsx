/** The context menu of a message: five quick reactions, then the message's actions. */
import { Copy, Eye, Forward, Pencil, Pin, Reply, Trash2 } from "lucide-preact";
import { messageMenu } from "../../data/state";
import type { MessageView } from "../../data/viewModels";
import { ContextMenu, MenuItem } from "../common/ContextMenu";
import { openForwardDialog } from "../../data/forwarding";
import {
  openMessageDetails,
  pinMessage,
  reactToMessage,
  removeMessage,
  startEdit,
  startReply,
} from "../../data/messageActions";
import { remoteTarget } from "../../data/signedIn";
import { copyToClipboard } from "./clipboard";

const MENU_REACTIONS = ["👍", "\u2764\uFE0F", "🔥", "😂", "🚀"];

export function MessageMenu() {
  const menu = messageMenu.value;
  if (!menu) return null;
  const message: MessageView = menu.msg;
  const remote = remoteTarget() !== null;
  const choose = (action: () => void) => () => {
    messageMenu.value = null;
    action();
  };
  return (
    <ContextMenu x={menu.x} y={menu.y} label="Сообщение" testId="message-menu">
      <div class="menu-reactions">
        {MENU_REACTIONS.map((emoji) => (
          <button
            type="button"
            key={emoji}
            class="menu-reactions__button"
            data-testid="menu-reaction"
            onClick={choose(() => reactToMessage(message.id, emoji))}
          >
            {emoji}
          </button>
        ))}
      </div>
      <MenuItem
        icon={Reply}
        label="Ответить"
        testId="menu-reply"
        onSelect={choose(() => startReply(message))}
      />
      {message.text !== "" && (
        <MenuItem
          icon={Copy}
          label="Копировать текст"
          testId="menu-copy"
          onSelect={choose(() => copyToClipboard(message.text))}
        />
      )}
      {message.out && (
        <MenuItem
          icon={Pencil}
          label="Редактировать"
          testId="menu-edit"
          onSelect={choose(() => startEdit(message))}
        />
      )}
      {remote && (
        <MenuItem
          icon={Forward}
          label="Перенести в чат / тему"
          testId="menu-forward"
          onSelect={choose(() => openForwardDialog(message))}
        />
      )}
      {remote && (
        <MenuItem
          icon={Eye}
          label="Просмотры и реакции"
          testId="menu-details"
          onSelect={choose(() => void openMessageDetails(message.id))}
        />
      )}
      {remote && (
        <MenuItem
          icon={Pin}
          label="Закрепить"
          testId="menu-pin"
          onSelect={choose(() => pinMessage(message.id))}
        />
      )}
      <MenuItem
        icon={Trash2}
        label="Удалить"
        danger
        testId="menu-delete"
        onSelect={choose(() => removeMessage(message.id))}
      />
    </ContextMenu>
  );
}
