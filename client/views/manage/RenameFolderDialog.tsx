import { renameFolderDraft } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { submitFolderRename } from "./actions";
import { DialogButtons } from "./DialogButtons";
import { useAutoFocus } from "./useAutoFocus";

const close = () => (renameFolderDraft.value = null);

export function RenameFolderDialog() {
  const input = useAutoFocus<HTMLInputElement>();
  const draft = renameFolderDraft.value;
  if (!draft) return null;
  return (
    <DialogFrame title="Переименовать папку" onClose={close} testId="rename-folder-dialog">
      <input
        ref={input}
        class="field"
        data-testid="rename-folder-name"
        value={draft.name}
        onInput={(e) => (renameFolderDraft.value = { ...draft, name: e.currentTarget.value })}
      />
      <DialogButtons
        primaryLabel="Сохранить"
        testId="rename-folder"
        onCancel={close}
        onPrimary={() => void submitFolderRename(draft.id, draft.name)}
      />
    </DialogFrame>
  );
}
