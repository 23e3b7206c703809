/** One row of the message list: the bubble, its action bar on hover and its context menu. */
import { Component } from "preact";
import { useState } from "preact/hooks";
import { conversationMenu, folderMenu, messageMenu } from "../../data/state";
import type { MessageView } from "../../data/views";
import { MESSAGE_MENU_SIZE, placeContextMenu } from "../common/menuPlacement";
import { ActionBar } from "./ActionBar";
import { MessageBubble } from "./MessageBubble";
import { samePlainData } from "./samePlainData";

interface RowProps {
  message: MessageView;
}

/**
 * Drawn again only when its message's content changed. A reload of the open conversation builds
 * every message anew; drawing all rows again then cost the frame it landed in tens of
 * milliseconds in a conversation with media.
 */
export class MessageRow extends Component<RowProps> {
  shouldComponentUpdate(next: RowProps): boolean {
    return !samePlainData(this.props.message, next.message);
  }

  render() {
    return <Row message={this.props.message} />;
  }
}

function Row({ message }: RowProps) {
  const [hovered, setHovered] = useState(false);
  const openMenu = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    folderMenu.value = null;
    conversationMenu.value = null;
    const at = placeContextMenu({ x: event.clientX, y: event.clientY }, MESSAGE_MENU_SIZE);
    messageMenu.value = { ...at, msg: message };
  };
  return (
    <div
      class={message.out ? "msg-row msg-row--out" : "msg-row msg-row--in"}
      data-testid="message-row"
      data-message-id={message.id}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onContextMenu={openMenu}
    >
      {hovered && <ActionBar message={message} />}
      <MessageBubble message={message} />
    </div>
  );
}
