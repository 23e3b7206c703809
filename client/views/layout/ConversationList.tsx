// The sidebar's conversation list: the conversations that pass the folder and search tests.
import type { JSX } from "preact";
import {
  activeConversation,
  activeFolderId,
  conversationMenu,
  conversations,
  folderMenu,
  folders,
  messageMenu,
  session,
  sidebarQuery,
} from "../../data/state";
import { openConversation } from "../../data/flows";
import type { ConversationView } from "../../data/views";
import { CONVERSATION_MENU_SIZE, placeContextMenu } from "../common/menuPlacement";
import { listedConversations } from "./conversationFilters";
import { ConversationRow } from "./ConversationRow";

export function ConversationList() {
  const rows = listedConversations(
    conversations.value,
    activeFolderId.value,
    folders.value,
    sidebarQuery.value,
  );
  const activeId = activeConversation.value.id;
  const signedIn = Boolean(session.value?.token);
  return (
    <div class="conversation-list scroll-y" role="list" data-testid="conversation-list">
      {rows.map((conversation) => (
        <ConversationRow
          key={conversation.id}
          conversation={conversation}
          active={conversation.id === activeId}
          onOpen={() => void openConversation(conversation)}
          onMenu={
            signedIn && conversation.isRemote
              ? (event) => openConversationMenu(event, conversation)
              : undefined
          }
        />
      ))}
    </div>
  );
}

function openConversationMenu(
  event: JSX.TargetedMouseEvent<HTMLElement>,
  chat: ConversationView,
): void {
  event.preventDefault();
  event.stopPropagation();
  const at = placeContextMenu({ x: event.clientX, y: event.clientY }, CONVERSATION_MENU_SIZE);
  messageMenu.value = null;
  folderMenu.value = null;
  conversationMenu.value = { ...at, chat };
}
