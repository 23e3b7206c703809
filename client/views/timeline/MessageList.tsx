/**
 * The scrolling list of the open conversation's visible messages. It scrolls to the end when
 * another conversation or topic is chosen and whenever the conversation's message count
 * changes; typing a search query does not scroll. An opened conversation first shows only its
 * newest rows (see `useNewestFirst`); the scroll waits until all of them are rendered.
 */
import { useEffect, useRef } from "preact/hooks";
import { activeConversation, activeTopicId, chatSearchQuery, topics } from "../../data/state";
import { stableMessageKey } from "../../data/localMessageId";
import { MessageRow } from "./MessageRow";
import { useNewestFirst } from "./useNewestFirst";
import { visibleMessages } from "./visibleMessages";

export function MessageList() {
  const conversation = activeConversation.value;
  const list = useRef<HTMLDivElement>(null);
  const end = useRef<HTMLDivElement>(null);
  const shown = visibleMessages(
    conversation.messages,
    topics.value.length,
    activeTopicId.value,
    chatSearchQuery.value,
  );
  const { rendered, complete } = useNewestFirst(
    shown,
    `${conversation.id}\n${activeTopicId.value}`,
    list,
  );
  useEffect(() => {
    if (complete) end.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [conversation.id, activeTopicId.value, conversation.messages.length, complete]);
  return (
    <div ref={list} class="msg-list scroll-y" data-testid="message-list">
      <div class="msg-list__pill">Сообщения</div>
      {rendered.map((message) => (
        <MessageRow key={stableMessageKey(message.id)} message={message} />
      ))}
      <div ref={end} class="msg-list__end" />
    </div>
  );
}
