/** The right-aligned "Отмена" and primary button row at the foot of a dialog. */
interface DialogButtonsProps {
  primaryLabel: string;
  onCancel: () => void;
  onPrimary: () => void;
  primaryDisabled?: boolean;
  testId: string;
}

export function DialogButtons(props: DialogButtonsProps) {
  return (
    <div class="dialog-buttons">
      <button
        type="button"
        class="btn-secondary"
        data-testid={`${props.testId}-cancel`}
        onClick={props.onCancel}
      >
        Отмена
      </button>
      <button
        type="button"
        class="btn-primary"
        data-testid={`${props.testId}-submit`}
        disabled={props.primaryDisabled}
        onClick={props.onPrimary}
      >
        {props.primaryLabel}
      </button>
    </div>
  );
}
