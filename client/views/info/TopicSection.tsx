import { Plus } from "lucide-preact";
import { createTopicFromPanel } from "../../data/groupInfoActions";
import { TopicFormRow } from "./TopicFormRow";

export function TopicSection() {
  return (
    <div class="info-section info-section--divided" data-testid="info-topics">
      <h3 class="info-heading">Темы (вкладки)</h3>
      <TopicFormRow iconWidth={54} testId="info-topic" />
      <button
        type="button"
        class="btn-primary"
        data-testid="info-topic-create"
        onClick={() => void createTopicFromPanel()}
      >
        <Plus size={15} />
        Создать тему
      </button>
    </div>
  );
}
