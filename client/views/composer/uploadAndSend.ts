import { uploadAttachment } from "../../data/api";
import {
  composerError,
  composerText,
  emojiPickerOpen,
  replyTarget,
  uploading,
} from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import { remoteTarget } from "../timeline/serviceContext";
import { errorText } from "../../data/errorText";
import { openSendTarget, submitComposer } from "./submitComposer";

const MAX_FILES = 10;

/**
 * Uploads the chosen files one after another and sends them in one message with the
 * composer's text. When any upload fails nothing is sent and the text and reply stay.
 * The message goes where the files were uploaded, even when another conversation was
 * opened meanwhile.
 */
export async function uploadAndSend(files: readonly File[]): Promise<void> {
  const sendTarget = openSendTarget();
  const target = remoteTarget(sendTarget.conversation);
  if (files.length === 0 || !target) return;
  uploading.value = true;
  composerError.value = null;
  try {
    const uploaded: AttachmentRecord[] = [];
    for (const file of files.slice(0, MAX_FILES)) {
      uploaded.push(await uploadAttachment(target.token, target.conversationId, file));
    }
    const text = composerText.value.trim();
    submitComposer(text, uploaded, sendTarget);
    if (text !== "") {
      composerText.value = "";
      replyTarget.value = null;
      emojiPickerOpen.value = false;
    }
  } catch (failure) {
    composerError.value = errorText(failure);
  } finally {
    uploading.value = false;
  }
}
