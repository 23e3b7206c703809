/**
 * Drag and drop onto the window. Files dropped anywhere become attachments of the open
 * conversation, sent the same way as files chosen with the attach button: where the host has its
 * own file chooser it reads the dragged files from disk itself, also those the webview keeps from
 * the page. Nothing dropped ever replaces the page: the webview would otherwise load a dropped
 * file or link in the window. Text dragged onto a text field is left to the field.
 */
import { bringsHostFiles, canAttach, mayBringHostFiles, sendBroughtFiles } from "./attachable";

function carriesFiles(event: DragEvent): boolean {
  const data = event.dataTransfer;
  if (!data) return false;
  return (
    data.types.includes("Files") || Array.from(data.items).some((item) => item.kind === "file")
  );
}

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target instanceof HTMLTextAreaElement) return true;
  return target instanceof HTMLInputElement && target.type !== "file";
}

/** Listens on `target` (the window) from now on; returns the function that stops listening. */
export function installFileDrop(target: EventTarget = window): () => void {
  const onDragOver = (event: Event) => {
    const drag = event as DragEvent;
    const files = carriesFiles(drag);
    if (!files && isTextField(drag.target)) return;
    drag.preventDefault();
    const attachable = (files || mayBringHostFiles(drag.dataTransfer)) && canAttach();
    if (drag.dataTransfer) drag.dataTransfer.dropEffect = attachable ? "copy" : "none";
  };
  const onDrop = (event: Event) => {
    const drag = event as DragEvent;
    const files = carriesFiles(drag);
    const hostFiles = !files && bringsHostFiles(drag.dataTransfer);
    if (!files && !hostFiles && isTextField(drag.target)) return;
    drag.preventDefault();
    const dropped = Array.from(drag.dataTransfer?.files ?? []);
    if ((dropped.length > 0 || hostFiles) && canAttach()) void sendBroughtFiles("drop", dropped);
  };
  target.addEventListener("dragover", onDragOver);
  target.addEventListener("drop", onDrop);
  return () => {
    target.removeEventListener("dragover", onDragOver);
    target.removeEventListener("drop", onDrop);
  };
}
