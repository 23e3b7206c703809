/** The buttons that float over a message row while the pointer is on it. Props: `message`. */
import { Forward, Pencil, Pin, Reply, Trash2 } from "lucide-preact";
import type { ComponentChildren } from "preact";
import type { MessageView } from "../../data/viewModels";
import { openForwardDialog } from "../../data/forwarding";
import {
  pinMessage,
  reactToMessage,
  removeMessage,
  startEdit,
  startReply,
} from "../../data/messageActions";
import { remoteTarget } from "../../data/signedIn";

// Sizes from timeline.css: button width, gap between buttons, padding and border of the bar.
const BUTTON = 26;
const GAP = 2;
const FRAME = 6;

export function ActionBar({ message }: { message: MessageView }) {
  const remote = remoteTarget() !== null;
  const buttons = 4 + (message.out ? 1 : 0) + (remote ? 2 : 0);
  const width = buttons * BUTTON + (buttons - 1) * GAP + FRAME;
  // A bar wider than a narrow bubble on the left would reach under the sidebar; there it
  // keeps its left edge on the row's and overhangs to the right instead.
  const style = message.out ? undefined : { right: `min(8px, calc(100% - ${width}px))` };
  return (
    <div
      class="action-bar"
      style={style}
      data-testid="action-bar"
      onClick={(event) => event.stopPropagation()}
    >
      <ActionButton title="Ответить" testId="action-reply" onClick={() => startReply(message)}>
        <Reply size={15} />
      </ActionButton>
      {message.out && (
        <ActionButton title="Редактировать" testId="action-edit" onClick={() => startEdit(message)}>
          <Pencil size={15} />
        </ActionButton>
      )}
      {remote && (
        <ActionButton
          title="Перенести / Переслать в другой чат или тему"
          testId="action-forward"
          onClick={() => openForwardDialog(message)}
        >
          <Forward size={15} />
        </ActionButton>
      )}
      {remote && (
        <ActionButton title="Закрепить" testId="action-pin" onClick={() => pinMessage(message.id)}>
          <Pin size={15} />
        </ActionButton>
      )}
      <ActionButton
        title="Лайк"
        testId="action-like"
        onClick={() => reactToMessage(message.id, "👍")}
      >
        👍
      </ActionButton>
      <ActionButton
        title="Огонь"
        testId="action-fire"
        onClick={() => reactToMessage(message.id, "🔥")}
      >
        🔥
      </ActionButton>
      <ActionButton
        title="Удалить"
        testId="action-delete"
        onClick={() => removeMessage(message.id)}
      >
        <Trash2 size={15} />
      </ActionButton>
    </div>
  );
}

function ActionButton(props: {
  title: string;
  testId: string;
  onClick: () => void;
  children: ComponentChildren;
}) {
  return (
    <button
      type="button"
      class="action-bar__button"
      title={props.title}
      aria-label={props.title}
      data-testid={props.testId}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}
