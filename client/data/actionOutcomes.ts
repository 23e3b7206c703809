// How a management action ends: some reload whatever happened, some report the failure in the
// composer's error line, and the dialog actions close only once the call has succeeded.
import { errorText } from "./errorText";

/** Notifications, folder membership, archive, hide, leave: failures are ignored, the list reloads. */
export async function callThenReload(
  call: () => Promise<unknown>,
  reload: () => Promise<void> | void,
): Promise<void> {
  try {
    await call();
  } catch {
    // The reload shows the service's real state either way.
  }
  await reload();
}

/** Deleting a group or a folder: a failure goes to the composer's error line and nothing reloads. */
export async function callOrReport(
  call: () => Promise<unknown>,
  effects: {
    onSuccess?: () => void;
    reload: () => Promise<void> | void;
    report: (text: string) => void;
  },
): Promise<void> {
  try {
    await call();
  } catch (failure) {
    effects.report(errorText(failure));
    return;
  }
  effects.onSuccess?.();
  await effects.reload();
}

/** Dialog actions: on success the dialog closes and the list reloads; a failure keeps it open. */
export async function callThenClose(
  call: () => Promise<unknown>,
  effects: { close: () => void; reload: () => Promise<void> | void },
): Promise<boolean> {
  try {
    await call();
  } catch {
    return false;
  }
  effects.close();
  await effects.reload();
  return true;
}
