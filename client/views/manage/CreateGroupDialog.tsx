import {
  createGroupDialogOpen,
  createGroupKind,
  createGroupTitle,
  createGroupVisibility,
} from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { submitNewGroup } from "../../data/groupActions";
import { DialogButtons } from "./DialogButtons";
import { useAutoFocus } from "./useAutoFocus";

const KINDS = [
  { value: "group", label: "Группа" },
  { value: "channel", label: "Канал" },
] as const;

const VISIBILITIES = [
  { value: "private", label: "Закрытая (по приглашению)" },
  { value: "open", label: "Открытая (в каталоге)" },
] as const;

const close = () => (createGroupDialogOpen.value = false);

interface ChoiceProps<V extends string> {
  name: string;
  options: readonly { value: V; label: string }[];
  value: V;
  onChange: (value: V) => void;
}

function Choice<V extends string>(props: ChoiceProps<V>) {
  return (
    <div class="manage-choice" role="radiogroup">
      {props.options.map((option) => (
        <label key={option.value}>
          <input
            type="radio"
            name={props.name}
            data-testid={`${props.name}-${option.value}`}
            checked={props.value === option.value}
            onChange={() => props.onChange(option.value)}
          />
          {option.label}
        </label>
      ))}
    </div>
  );
}

export function CreateGroupDialog() {
  const input = useAutoFocus<HTMLInputElement>();
  return (
    <DialogFrame title="Новая группа или канал" onClose={close} testId="create-group-dialog">
      <input
        ref={input}
        class="field"
        placeholder="Название"
        data-testid="create-group-title"
        value={createGroupTitle.value}
        onInput={(e) => (createGroupTitle.value = e.currentTarget.value)}
      />
      <Choice
        name="create-group-kind"
        options={KINDS}
        value={createGroupKind.value}
        onChange={(v) => (createGroupKind.value = v)}
      />
      <Choice
        name="create-group-visibility"
        options={VISIBILITIES}
        value={createGroupVisibility.value}
        onChange={(v) => (createGroupVisibility.value = v)}
      />
      <DialogButtons
        primaryLabel="Создать"
        testId="create-group"
        onCancel={close}
        onPrimary={() =>
          void submitNewGroup(
            createGroupTitle.value,
            createGroupKind.value,
            createGroupVisibility.value,
          )
        }
      />
    </DialogFrame>
  );
}
