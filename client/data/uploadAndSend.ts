import { uploadAttachment } from "./api";
import { chooseFiles, type HostFile } from "./host";
import type { LocalFile } from "./media";
import {
  clearComposerError,
  clearSentText,
  composerText,
  reportToComposer,
  uploadPercent,
  uploading,
} from "./state";
import type { AttachmentRecord } from "./types";
import { remoteTarget } from "./signedIn";
import { errorText } from "./errorText";
import { openSendTarget, submitComposer } from "./submitComposer";

const MAX_FILES = 10;

let running: AbortController | null = null;

/** Stops the running upload: nothing is sent, the text and reply stay, no error shows. */
export function cancelUpload(): void {
  running?.abort();
}

/** Whole percent of `total` bytes that `sent` bytes are; an empty total counts as done. */
export function percentOf(sent: number, total: number): number {
  if (total <= 0) return 100;
  return Math.min(100, Math.floor((sent * 100) / total));
}

/**
 * Uploads the chosen files one after another and sends them in one message with the
 * composer's text. When any upload fails or is cancelled nothing is sent and the text and
 * reply stay. The message goes where the files were uploaded, even when another
 * conversation was opened meanwhile.
 */
export async function uploadAndSend(files: readonly LocalFile[]): Promise<void> {
  const sendTarget = openSendTarget();
  const target = remoteTarget(sendTarget.conversation);
  if (files.length === 0 || !target) return;
  const chosen = files.slice(0, MAX_FILES);
  const total = chosen.reduce((sum, file) => sum + file.size, 0);
  const controller = new AbortController();
  running = controller;
  uploading.value = true;
  uploadPercent.value = 0;
  clearComposerError();
  try {
    const uploaded: AttachmentRecord[] = [];
    let done = 0;
    for (const file of chosen) {
      const record = await uploadAttachment(target.token, target.conversationId, file, {
        signal: controller.signal,
        onProgress: ({ sent }) => {
          if (running === controller) uploadPercent.value = percentOf(done + sent, total);
        },
      });
      if (controller.signal.aborted) return;
      uploaded.push(record);
      done += file.size;
      uploadPercent.value = percentOf(done, total);
    }
    const text = composerText.value.trim();
    submitComposer(text, uploaded, sendTarget);
    if (text !== "") clearSentText();
  } catch (failure) {
    if (!controller.signal.aborted) reportToComposer(errorText(failure));
  } finally {
    running = null;
    uploading.value = false;
    uploadPercent.value = null;
  }
}

let choosing = false;

/**
 * Shows the host's own file chooser and sends what the user chose as uploadAndSend does. A
 * second press while the chooser is open does nothing.
 */
export async function chooseAndSend(): Promise<void> {
  if (choosing) return;
  choosing = true;
  let files: HostFile[];
  try {
    files = await chooseFiles(true);
  } catch (failure) {
    reportToComposer(errorText(failure));
    return;
  } finally {
    choosing = false;
  }
  await uploadAndSend(files);
}
