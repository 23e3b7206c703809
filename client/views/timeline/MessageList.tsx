/**
 * The scrolling list of the open conversation's visible messages. It scrolls to the end when
 * another conversation or topic is chosen and whenever the conversation's message count
 * changes; typing a search query does not scroll.
 */
import { useEffect, useRef } from "preact/hooks";
import { activeConversation, activeTopicId, chatSearchQuery, topics } from "../../data/state";
import { stableMessageKey } from "../composer/localMessageId";
import { MessageRow } from "./MessageRow";
import { visibleMessages } from "./visibleMessages";

export function MessageList() {
  const conversation = activeConversation.value;
  const end = useRef<HTMLDivElement>(null);
  const shown = visibleMessages(
    conversation.messages,
    topics.value.length,
    activeTopicId.value,
    chatSearchQuery.value,
  );
  useEffect(() => {
    end.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [conversation.id, activeTopicId.value, conversation.messages.length]);
  return (
    <div class="msg-list scroll-y" data-testid="message-list">
      <div class="msg-list__pill">Сообщения</div>
      {shown.map((message) => (
        <MessageRow key={stableMessageKey(message.id)} message={message} />
      ))}
      <div ref={end} class="msg-list__end" />
    </div>
  );
}
