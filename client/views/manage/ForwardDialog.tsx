import { forwardDraft } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { DialogButtons } from "./DialogButtons";
import {
  chooseForwardTarget,
  chooseForwardTopic,
  closeForwardDialog,
  forwardTargets,
  submitForward,
} from "../../data/forwarding";

export function ForwardDialog() {
  const draft = forwardDraft.value;
  if (!draft) return null;
  return (
    <DialogFrame title="Перенести сообщение" onClose={closeForwardDialog} testId="forward-dialog">
      <div class="forward-preview" data-testid="forward-preview">
        {draft.preview}
      </div>
      {draft.error && (
        <div class="error-box manage-error" data-testid="forward-error">
          {draft.error}
        </div>
      )}
      <label class="manage-label" for="forward-target">
        Куда перенести (диалог или группа)
      </label>
      <select
        id="forward-target"
        class="field manage-select"
        data-testid="forward-target"
        value={draft.targetConvId}
        onChange={(e) => chooseForwardTarget(e.currentTarget.value)}
      >
        {forwardTargets().map((c) => (
          <option key={c.id} value={c.id}>
            {c.title}
          </option>
        ))}
      </select>
      {draft.loadingTopics ? (
        <div class="manage-empty">Загрузка тем группы...</div>
      ) : (
        draft.targetTopics.length > 1 && (
          <>
            <label class="manage-label" for="forward-topic">
              Тема (вкладка) в группе
            </label>
            <select
              id="forward-topic"
              class="field manage-select"
              data-testid="forward-topic"
              value={draft.targetTopicId}
              onChange={(e) => chooseForwardTopic(e.currentTarget.value)}
            >
              {draft.targetTopics.map((t) => (
                <option key={t.id} value={t.id}>
                  {`${t.icon} ${t.title}`}
                </option>
              ))}
            </select>
          </>
        )
      )}
      <DialogButtons
        primaryLabel={draft.sending ? "Перенос..." : "Перенести"}
        primaryDisabled={draft.sending}
        testId="forward"
        onCancel={closeForwardDialog}
        onPrimary={() => void submitForward()}
      />
    </DialogFrame>
  );
}
