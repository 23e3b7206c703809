/** Tabs of the open group's topics and, where allowed, the tab that creates one. */
import { Plus } from "lucide-preact";
import {
  activeConversation,
  activeTopicId,
  canCreateTopics,
  openCreateTopicDialog,
  topics,
} from "../../data/state";

export function showsTopicsBar(): boolean {
  return topics.value.length > 1 || mayCreateTopic();
}

function mayCreateTopic(): boolean {
  return activeConversation.value.kind === "group" && canCreateTopics.value;
}

export function TopicsBar() {
  return (
    <div class="topics-bar scroll-x-topics" data-testid="topics-bar">
      {topics.value.map((topic) => (
        <button
          type="button"
          key={topic.id}
          class={topic.id === activeTopicId.value ? "topic-tab topic-tab--active" : "topic-tab"}
          data-testid="topic-tab"
          onClick={() => (activeTopicId.value = topic.id)}
        >
          {topic.icon} {topic.title}
        </button>
      ))}
      {mayCreateTopic() && (
        <button
          type="button"
          class="topic-tab topic-tab--create"
          data-testid="topic-create"
          onClick={openCreateTopicDialog}
        >
          <Plus size={13} />
          Создать тему
        </button>
      )}
    </div>
  );
}
