import { claimHostFiles } from "../../data/host";
import { remoteTarget } from "../../data/signedIn";
import { uploading } from "../../data/state";
import { uploadAndSend } from "../../data/uploadAndSend";

/** True while the attach button would open the file chooser. */
export function canAttach(): boolean {
  return !uploading.value && remoteTarget() !== null;
}

/**
 * Sends files dropped or pasted into the window as the attach button's files: the host reads
 * those it recognises as the user's own files itself, the page sends the others.
 */
export async function sendBroughtFiles(from: "drop" | "paste", files: File[]): Promise<void> {
  await uploadAndSend(await claimHostFiles(from, files));
}
