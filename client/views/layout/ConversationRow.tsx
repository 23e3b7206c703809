import type { JSX } from "preact";
import type { ConversationView } from "../../data/viewModels";
import { Avatar } from "../common/Avatar";
import { rowPreview, rowTime } from "./rowTexts";

interface ConversationRowProps {
  conversation: ConversationView;
  /** Place in the whole list, from 1, and the list's length: only some rows are in the page. */
  position: number;
  listSize: number;
  active: boolean;
  onOpen: () => void;
  onMenu?: (event: JSX.TargetedMouseEvent<HTMLElement>) => void;
}

export function ConversationRow(props: ConversationRowProps) {
  const { conversation, position, listSize, active, onOpen, onMenu } = props;
  const classes = ["chat-row", active ? "chat-row--active" : ""].filter(Boolean).join(" ");
  const badgeClass = conversation.muted
    ? "chat-row__badge chat-row__badge--muted"
    : "chat-row__badge";
  return (
    <div
      role="listitem"
      aria-posinset={position}
      aria-setsize={listSize}
      class={classes}
      aria-current={active ? "true" : undefined}
      tabIndex={0}
      data-testid={`chat-row-${conversation.id}`}
      data-row-key={conversation.id}
      onClick={onOpen}
      onKeyDown={(event) => event.key === "Enter" && onOpen()}
      onContextMenu={onMenu}
    >
      <Avatar conversation={conversation} showOnline />
      <div class="chat-row__text">
        <div class="chat-row__line">
          <span class="chat-row__title">{conversation.title}</span>
          <span class="chat-row__time">{rowTime(conversation)}</span>
        </div>
        <div class="chat-row__line">
          <span class="chat-row__preview">{rowPreview(conversation)}</span>
          {conversation.unread > 0 && (
            <span class={badgeClass} data-testid="chat-row-badge">
              {conversation.unread}
            </span>
          )}
        </div>
      </div>
    </div>
  );
}
