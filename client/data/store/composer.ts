// What the composer holds: the text being typed, its reply or edit, uploads and the error line,
// and the changes that sending, editing, replying and failures make to it.
import { batch, signal } from "@preact/signals";

export interface ReplyTarget {
  id: string;
  author: string;
  text: string;
}

export interface EditTarget {
  id: string;
  text: string;
}

export const composerText = signal("");
export const replyTarget = signal<ReplyTarget | null>(null);
export const editTarget = signal<EditTarget | null>(null);
export const composerError = signal<string | null>(null);
export const uploading = signal(false);
/** How much of the files being uploaded has gone, 0–100; null when no upload runs. */
export const uploadPercent = signal<number | null>(null);
export const emojiPickerOpen = signal(false);
export const voiceRecording = signal(false);

/** Shows a failure in the composer's error line. */
export function reportToComposer(text: string): void {
  composerError.value = text;
}

export function clearComposerError(): void {
  composerError.value = null;
}

/** Empties the composer after its text was sent; an edit under way stays. */
export function clearSentText(): void {
  batch(() => {
    composerText.value = "";
    replyTarget.value = null;
    emojiPickerOpen.value = false;
  });
}

/** Shows a conversation's draft; a reply or an edit started elsewhere ends. */
export function showDraft(text: string): void {
  batch(() => {
    editTarget.value = null;
    replyTarget.value = null;
    composerText.value = text;
  });
}

export function startEditing(target: EditTarget): void {
  batch(() => {
    editTarget.value = target;
    composerText.value = target.text;
  });
}

/** Ends an edit, saved or not: the composer empties. */
export function endEditing(): void {
  batch(() => {
    editTarget.value = null;
    composerText.value = "";
  });
}

export function startReplying(target: ReplyTarget): void {
  replyTarget.value = target;
}
