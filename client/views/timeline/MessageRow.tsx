/** One row of the message list: the bubble, its action bar on hover and its context menu. */
import { Component } from "preact";
import { useState } from "preact/hooks";
import { showMessageMenu } from "../../data/state";
import type { MessageView } from "../../data/viewModels";
import { MESSAGE_MENU_SIZE, placeContextMenu } from "../common/menuPlacement";
import { ActionBar } from "./ActionBar";
import { MessageBubble } from "./MessageBubble";
import { samePlainData } from "./samePlainData";

interface RowProps {
  message: MessageView;
}

interface ListedRowProps extends RowProps {
  /** The row's key in the list, kept when the service's id replaces a local one. */
  rowKey: string;
  /** Place in the whole list, from 1, and the list's length: only some rows are in the page. */
  position: number;
  listSize: number;
}

/**
 * Drawn again only when its message's content or its place in the list changed. A reload of the open conversation builds
 * every message anew; drawing all rows again then cost the frame it landed in tens of
 * milliseconds in a conversation with media.
 */
export class MessageRow extends Component<ListedRowProps> {
  shouldComponentUpdate(next: ListedRowProps): boolean {
    const now = this.props;
    return (
      now.position !== next.position ||
      now.listSize !== next.listSize ||
      !samePlainData(now.message, next.message)
    );
  }

  render() {
    return <Row {...this.props} />;
  }
}

function Row({ message, rowKey, position, listSize }: ListedRowProps) {
  const [hovered, setHovered] = useState(false);
  const openMenu = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const at = placeContextMenu({ x: event.clientX, y: event.clientY }, MESSAGE_MENU_SIZE);
    showMessageMenu(at, message);
  };
  return (
    <div
      class={message.out ? "msg-row msg-row--out" : "msg-row msg-row--in"}
      role="listitem"
      aria-posinset={position}
      aria-setsize={listSize}
      data-testid="message-row"
      data-message-id={message.id}
      data-row-key={rowKey}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onContextMenu={openMenu}
    >
      {hovered && <ActionBar message={message} />}
      <MessageBubble message={message} />
    </div>
  );
}
