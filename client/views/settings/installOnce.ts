// The update install runs once at a time: a second click while it runs starts nothing, so two
// downloads and two installer hand-overs can never overlap. A failed install leaves its reason
// for the dialog to show; a new attempt clears it.
import { signal } from "@preact/signals";
import { errorText } from "../../data/errorText";

export const installFailure = signal<string | null>(null);

let running: Promise<void> | null = null;

export function installOnce(install: () => Promise<void>): Promise<void> {
  running ??= attempt(install).finally(() => {
    running = null;
  });
  return running;
}

async function attempt(install: () => Promise<void>): Promise<void> {
  installFailure.value = null;
  try {
    await install();
  } catch (failure) {
    installFailure.value = failureReason(failure);
  }
}

/** The host rejects with its plain text; anything else still gets a reason. */
function failureReason(failure: unknown): string {
  return errorText(failure ?? "").trim() || "причина неизвестна";
}
