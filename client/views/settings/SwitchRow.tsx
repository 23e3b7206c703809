/** A labelled check box bound to a boolean preference. */
interface SwitchRowProps {
  label: string;
  checked: boolean;
  onChange: (on: boolean) => void;
  testId: string;
}

export function SwitchRow(props: SwitchRowProps) {
  return (
    <label class="switch-row">
      <input
        type="checkbox"
        checked={props.checked}
        data-testid={props.testId}
        onChange={(event) => props.onChange(event.currentTarget.checked)}
      />
      <span>{props.label}</span>
    </label>
  );
}
