// What the composer holds: the text being typed, its reply or edit, uploads and the error line.
import { signal } from "@preact/signals";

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
