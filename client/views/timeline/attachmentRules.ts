interface TypedAttachment {
  media_type: string;
}

export type AttachmentKind = "image" | "video" | "audio" | "file";

export function attachmentKind(attachment: TypedAttachment): AttachmentKind {
  const type = (attachment.media_type ?? "").toLowerCase();
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("video/")) return "video";
  if (type.startsWith("audio/")) return "audio";
  return "file";
}

/** Size shown on a file link: whole kilobytes, halves rounded up, never below 1. */
export function sizeInKilobytes(size: number): number {
  const bytes = Number.isFinite(size) ? size : 0;
  return Math.max(1, Math.round(bytes / 1024));
}

/** Splits a message's attachments into its images (one carousel when more than one) and the rest. */
export function splitAttachments<A extends TypedAttachment>(attachments: readonly A[]) {
  const images = attachments.filter((a) => attachmentKind(a) === "image");
  const others = attachments.filter((a) => attachmentKind(a) !== "image");
  return { images, others };
}

/** Index of the carousel image shown: an index beyond the list falls back to the first image. */
export function shownIndex(index: number, count: number): number {
  return index < count ? index : 0;
}

/** Steps through the carousel, wrapping around at both ends. */
export function stepIndex(index: number, count: number, step: 1 | -1): number {
  return (shownIndex(index, count) + step + count) % count;
}
