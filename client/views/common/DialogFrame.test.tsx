import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { DialogFrame } from "./DialogFrame";

afterEach(cleanup);

function renderDialog() {
  const onClose = vi.fn();
  const outer = vi.fn();
  render(
    <div onClick={outer}>
      <DialogFrame title="Уведомления" onClose={onClose} testId="notif">
        <button type="button">Готово</button>
      </DialogFrame>
    </div>,
  );
  return { onClose, outer };
}

describe("DialogFrame", () => {
  it("is a dialog named by its title", () => {
    renderDialog();
    expect(screen.getByRole("dialog", { name: "Уведомления" })).toBeTruthy();
  });

  it("closes on the backdrop and the close button, not on clicks or keys inside", () => {
    const { onClose, outer } = renderDialog();
    fireEvent.click(screen.getByText("Готово"));
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    expect(outer).not.toHaveBeenCalled();

    fireEvent.click(screen.getByTestId("notif-backdrop"));
    fireEvent.click(screen.getByTestId("notif-close"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
