import { newFolderDialogOpen, newFolderName } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { submitNewFolder } from "../../data/folderActions";
import { DialogButtons } from "./DialogButtons";
import { useAutoFocus } from "./useAutoFocus";

const close = () => (newFolderDialogOpen.value = false);

export function NewFolderDialog() {
  const input = useAutoFocus<HTMLInputElement>();
  return (
    <DialogFrame title="Новая папка" onClose={close} testId="new-folder-dialog">
      <input
        ref={input}
        class="field"
        placeholder="Название папки"
        data-testid="new-folder-name"
        value={newFolderName.value}
        onInput={(e) => (newFolderName.value = e.currentTarget.value)}
      />
      <DialogButtons
        primaryLabel="Создать"
        testId="new-folder"
        onCancel={close}
        onPrimary={() => void submitNewFolder(newFolderName.value)}
      />
    </DialogFrame>
  );
}
