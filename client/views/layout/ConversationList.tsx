// The sidebar's conversation list: the conversations that pass the folder and search tests.
// Only the rows near the viewport are in the page; the list keeps the height of all of them.
import type { JSX } from "preact";
import { useMemo, useRef } from "preact/hooks";
import {
  activeConversation,
  activeFolderId,
  conversations,
  folders,
  session,
  showConversationMenu,
  sidebarQuery,
} from "../../data/state";
import { openConversation } from "../../data/flows";
import type { ConversationView } from "../../data/viewModels";
import { CONVERSATION_MENU_SIZE, placeContextMenu } from "../common/menuPlacement";
import { keptRowRanges, rowsAndSpacers, withKeptRows } from "../common/rowRanges";
import { useKeptRowKeys } from "../common/useKeptRowKeys";
import { useRowWindow } from "../common/useRowWindow";
import { listedConversations } from "./conversationFilters";
import { ConversationRow } from "./ConversationRow";

/** Every row has this height (the avatar and the row's padding); the stylesheet reads it. */
export const CHAT_ROW_HEIGHT = 64;

/** Rows kept in the page beyond each edge of the viewport. */
const OVERSCAN_ROWS = 8;

export function ConversationList() {
  const all = conversations.value;
  const folderId = activeFolderId.value;
  const folderList = folders.value;
  const query = sidebarQuery.value;
  // Scrolling renders the list again; the filters need to run only when their inputs change.
  const rows = useMemo(
    () => listedConversations(all, folderId, folderList, query),
    [all, folderId, folderList, query],
  );
  const scroller = useRef<HTMLDivElement>(null);
  const rowsBox = useRef<HTMLDivElement>(null);
  const near = useRowWindow(scroller, rows.length, CHAT_ROW_HEIGHT, OVERSCAN_ROWS);
  const kept = useKeptRowKeys(rowsBox);
  const indexOf = (id: string) => {
    const index = rows.findIndex((c) => c.id === id);
    return index < 0 ? undefined : index;
  };
  const ranges = withKeptRows(near, keptRowRanges(kept, indexOf));
  const activeId = activeConversation.value.id;
  const signedIn = Boolean(session.value?.token);
  return (
    <div
      ref={scroller}
      class="conversation-list scroll-y"
      data-testid="conversation-list"
      style={{ "--chat-row-height": `${CHAT_ROW_HEIGHT}px` }}
    >
      <div
        ref={rowsBox}
        role="list"
        class="conversation-list__rows"
        style={{
          height: `${rows.length * CHAT_ROW_HEIGHT}px`,
          paddingTop: `${(ranges[0]?.first ?? 0) * CHAT_ROW_HEIGHT}px`,
        }}
      >
        {rowsAndSpacers(
          ranges,
          (range, next) => (
            <div
              key={`\n${next.first}`}
              aria-hidden="true"
              style={{ height: `${(next.first - range.end) * CHAT_ROW_HEIGHT}px` }}
            />
          ),
          (index) => {
            const conversation = rows[index];
            return (
              <ConversationRow
                key={conversation.id}
                conversation={conversation}
                position={index + 1}
                listSize={rows.length}
                active={conversation.id === activeId}
                onOpen={() => void openConversation(conversation)}
                onMenu={
                  signedIn && conversation.isRemote
                    ? (event) => openConversationMenu(event, conversation)
                    : undefined
                }
              />
            );
          },
        )}
      </div>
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
  showConversationMenu(at, chat);
}
