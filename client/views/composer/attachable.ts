import { canChooseFiles, claimHostFiles } from "../../data/host";
import { remoteTarget } from "../../data/signedIn";
import { uploading } from "../../data/state";
import { uploadAndSend } from "../../data/uploadAndSend";

/** True while the attach button would open the file chooser. */
export function canAttach(): boolean {
  return !uploading.value && remoteTarget() !== null;
}

/**
 * Whether a drag may bring local files the host reads although the page sees none: WebKitGTK
 * keeps a file manager's files from the page, which sees only that a list of URIs came. While
 * the drag is under way the list cannot be read.
 */
export function mayBringHostFiles(data: DataTransfer | null): boolean {
  return canChooseFiles() && data !== null && data.types.includes("text/uri-list");
}

/**
 * Whether a drop or paste without files brings local files the host reads: its list of URIs
 * holds local files only, or nothing the page may read (a link from a browser is readable).
 */
export function bringsHostFiles(data: DataTransfer | null): boolean {
  if (!mayBringHostFiles(data)) return false;
  const uris = data!
    .getData("text/uri-list")
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("#"));
  return uris.every((uri) => uri.startsWith("file:"));
}

/**
 * Sends files dropped or pasted into the window as the attach button's files: the host reads
 * those it recognises as the user's own files itself, the page sends the others. With no file
 * from the page, the host gives the local files it saw come.
 */
export async function sendBroughtFiles(from: "drop" | "paste", files: File[]): Promise<void> {
  await uploadAndSend(await claimHostFiles(from, files));
}
