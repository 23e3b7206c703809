/**
 * The scrolling list of the open conversation's visible messages. It scrolls to the end when
 * another conversation or topic is chosen and whenever the conversation's message count
 * changes; typing a search query does not scroll. Only the rows near the view are in the page
 * (see useMeasuredRowWindow): an opened conversation renders its newest rows, standing at the end.
 */
import { useEffect, useMemo, useRef } from "preact/hooks";
import { activeConversation, activeTopicId, chatSearchQuery, topics } from "../../data/state";
import { stableMessageKey } from "../../data/localMessageId";
import type { RowRange } from "../common/measuredRowWindow";
import { rowsAndSpacers } from "../common/rowRanges";
import { useKeptRowKeys } from "../common/useKeptRowKeys";
import { useMeasuredRowWindow } from "../common/useMeasuredRowWindow";
import { MessageRow } from "./MessageRow";
import { visibleMessages } from "./visibleMessages";

/** Space between rows; the stylesheet's `.msg-list__rows` gap. */
const ROW_GAP_PX = 6;
/** Rendered beyond each edge of the view, so a short scroll finds its rows already there. */
const OVERSCAN_PX = 400;
/** A one-line bubble, assumed until a row of the conversation has been measured. */
const ESTIMATED_ROW_PX = 60;

export function MessageList() {
  const conversation = activeConversation.value;
  const topicCount = topics.value.length;
  const topicId = activeTopicId.value;
  const query = chatSearchQuery.value;
  const list = useRef<HTMLDivElement>(null);
  const rowsBox = useRef<HTMLDivElement>(null);
  const end = useRef<HTMLDivElement>(null);
  const shown = useMemo(
    () => visibleMessages(conversation.messages, topicCount, topicId, query),
    [conversation.messages, topicCount, topicId, query],
  );
  const keys = useMemo(() => shown.map((message) => stableMessageKey(message.id)), [shown]);
  const kept = useKeptRowKeys(rowsBox);
  const rows = useMeasuredRowWindow({
    scroller: list,
    rowsBox,
    keys,
    openedAs: `${conversation.id}\n${topicId}`,
    kept,
    gap: ROW_GAP_PX,
    overscan: OVERSCAN_PX,
    estimate: ESTIMATED_ROW_PX,
  });
  useEffect(() => {
    if (rows.endIsNear()) end.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
    else rows.jumpToEnd();
  }, [conversation.id, topicId, conversation.messages.length]);

  const { ranges, tops, drift } = rows;
  const spacer = (range: RowRange, next: RowRange) =>
    // The spacer takes a gap of its own on either side.
    Math.max(0, tops[next.first] - tops[range.end] - ROW_GAP_PX);
  return (
    <div ref={list} class="msg-list scroll-y" data-testid="message-list">
      <div class="msg-list__pill">Сообщения</div>
      <div
        ref={rowsBox}
        role="list"
        class="msg-list__rows"
        style={{
          paddingTop: `${ranges.length ? tops[ranges[0].first] + drift : 0}px`,
          paddingBottom: `${ranges.length ? tops[shown.length] - tops[ranges.at(-1)!.end] : 0}px`,
        }}
      >
        {rowsAndSpacers(
          ranges,
          (range, next) => (
            <div
              key={`\n${next.first}`}
              class="msg-list__spacer"
              aria-hidden="true"
              style={{ height: `${spacer(range, next)}px` }}
            />
          ),
          (index) => (
            <MessageRow
              key={keys[index]}
              message={shown[index]}
              rowKey={keys[index]}
              position={index + 1}
              listSize={shown.length}
            />
          ),
        )}
      </div>
      <div ref={end} class="msg-list__end" />
    </div>
  );
}
