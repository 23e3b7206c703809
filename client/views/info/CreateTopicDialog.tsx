import { createTopicDialogOpen, createTopicError } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { DialogButtons } from "../manage/DialogButtons";
import { useAutoFocus } from "../manage/useAutoFocus";
import { createTopicFromDialog } from "../../data/groupInfoActions";
import { TopicFormRow } from "./TopicFormRow";
import "./info.css";

const close = () => (createTopicDialogOpen.value = false);

export function CreateTopicDialog() {
  const input = useAutoFocus<HTMLInputElement>();
  return (
    <DialogFrame title="Создать тему в группе" onClose={close} testId="create-topic-dialog">
      {createTopicError.value && (
        <div class="error-box info-error" data-testid="create-topic-error">
          {createTopicError.value}
        </div>
      )}
      <TopicFormRow iconWidth={60} inputRef={input} testId="create-topic" />
      <DialogButtons
        primaryLabel="Создать тему"
        testId="create-topic"
        onCancel={close}
        onPrimary={() => void createTopicFromDialog()}
      />
    </DialogFrame>
  );
}
