/**
 * Pasting files into the window (copied in a file manager, or a screenshot) attaches them to the
 * open conversation as dropping them does. A paste without files is left to the field it goes to,
 * and so is one where nothing can be attached now.
 */
import { canAttach, sendBroughtFiles } from "./attachable";

/** Listens on `target` (the window) from now on; returns the function that stops listening. */
export function installFilePaste(target: EventTarget = window): () => void {
  const onPaste = (event: Event) => {
    const paste = event as ClipboardEvent;
    const files = Array.from(paste.clipboardData?.files ?? []);
    if (files.length === 0 || !canAttach()) return;
    // The clipboard's text of copied files is their paths, not for the message.
    paste.preventDefault();
    void sendBroughtFiles("paste", files);
  };
  target.addEventListener("paste", onPaste);
  return () => target.removeEventListener("paste", onPaste);
}
