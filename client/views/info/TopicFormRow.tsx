import { ChevronDown } from "lucide-preact";
import type { Ref } from "preact";
import { newTopicIcon, newTopicTitle } from "../../data/state";
import { TOPIC_ICONS } from "./panelRules";

/** Icon choice and title input of a new topic; the panel and the dialog share what is typed. */
export function TopicFormRow(props: {
  iconWidth: number;
  inputRef?: Ref<HTMLInputElement>;
  testId: string;
}) {
  return (
    <div class="topic-form-row">
      <span class="topic-form-row__icon" style={{ width: `${props.iconWidth}px` }}>
        <select
          class="field topic-form-row__choice"
          aria-label="Значок темы"
          data-testid={`${props.testId}-icon`}
          value={newTopicIcon.value}
          onChange={(e) => (newTopicIcon.value = e.currentTarget.value)}
        >
          {TOPIC_ICONS.map((icon) => (
            <option key={icon} value={icon}>
              {icon}
            </option>
          ))}
        </select>
        <ChevronDown size={12} class="topic-form-row__chevron" aria-hidden="true" />
      </span>
      <input
        ref={props.inputRef}
        class="field topic-form-row__title"
        placeholder="Название новой темы"
        data-testid={`${props.testId}-title`}
        value={newTopicTitle.value}
        onInput={(e) => (newTopicTitle.value = e.currentTarget.value)}
      />
    </div>
  );
}
