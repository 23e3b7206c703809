/**
 * Pasting files into the window (copied in a file manager, or a screenshot) attaches them to the
 * open conversation as dropping them does; the host reads copied local files itself, also those
 * the webview keeps from the page. A paste without files is left to the field it goes to, and so
 * is one where nothing can be attached now.
 */
import { bringsHostFiles, canAttach, sendBroughtFiles } from "./attachable";

/** Listens on `target` (the window) from now on; returns the function that stops listening. */
export function installFilePaste(target: EventTarget = window): () => void {
  const onPaste = (event: Event) => {
    const paste = event as ClipboardEvent;
    const files = Array.from(paste.clipboardData?.files ?? []);
    const hostFiles = files.length === 0 && bringsHostFiles(paste.clipboardData);
    if ((files.length === 0 && !hostFiles) || !canAttach()) return;
    // The clipboard's text of copied files is their paths, not for the message.
    paste.preventDefault();
    void sendBroughtFiles("paste", files);
  };
  target.addEventListener("paste", onPaste);
  return () => target.removeEventListener("paste", onPaste);
}
