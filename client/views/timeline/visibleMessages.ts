interface FilterableMessage {
  topicId: string;
  text: string;
  sender: string;
}

const MAIN_THREAD = "general";

/** The open conversation's messages that the selected topic and the search query let through. */
export function visibleMessages<M extends FilterableMessage>(
  messages: readonly M[],
  topicCount: number,
  activeTopicId: string,
  searchQuery: string,
): M[] {
  let shown = messages.slice();
  if (topicCount > 1) {
    const topicId = activeTopicId === MAIN_THREAD ? "" : activeTopicId;
    shown = shown.filter((m) => m.topicId === topicId);
  }
  if (searchQuery.trim() !== "") {
    // Only a blank query is ignored; a non-blank one is compared untrimmed.
    const query = searchQuery.toLowerCase();
    shown = shown.filter(
      (m) => m.text.toLowerCase().includes(query) || m.sender.toLowerCase().includes(query),
    );
  }
  return shown;
}
