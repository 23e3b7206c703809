import {
  activeConversation,
  activeTopicId,
  chatSearchQuery,
  threadSummary,
  topics,
} from "../../data/state";
import type { MessageView } from "../../data/viewModels";
import { visibleMessages } from "../timeline/visibleMessages";
import { summarizeThread } from "./summarizeThread";

/** The messages on screen: the selected topic's, narrowed by the in-conversation search. */
export function openThreadMessages(): MessageView[] {
  return visibleMessages(
    activeConversation.value.messages,
    topics.value.length,
    activeTopicId.value,
    chatSearchQuery.value,
  );
}

/** Takes the summary of the thread on screen once; it does not follow later messages. */
export function openThreadSummary(): void {
  threadSummary.value = summarizeThread(openThreadMessages());
}
