import { renameFolderDraft } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { submitFolderRename } from "../../data/folderActions";
import { DialogButtons } from "./DialogButtons";
import { useAutoFocus } from "./useAutoFocus";

type Draft = NonNullable<typeof renameFolderDraft.value>;

const close = () => (renameFolderDraft.value = null);

export function RenameFolderDialog() {
  const draft = renameFolderDraft.value;
  // Mounted afresh at each opening, so that its field takes the focus every time.
  return draft ? <RenameFolderForm key={draft.id} draft={draft} /> : null;
}

function RenameFolderForm({ draft }: { draft: Draft }) {
  const input = useAutoFocus<HTMLInputElement>();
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
