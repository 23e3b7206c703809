/**
 * One attachment drawn by its type: an image that opens in the lightbox, an inline video or
 * audio player streaming through the media proxy, or a download link with the size in КБ.
 * Props: `attachment` (id, filename, media_type, size, url).
 */
import { FileText } from "lucide-preact";
import { lightboxUrl } from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import { attachmentKind, sizeInKilobytes } from "./attachmentRules";
import { useResolvedUrl } from "./useResolvedUrl";

export function AttachmentView({ attachment }: { attachment: AttachmentRecord }) {
  const url = useResolvedUrl(attachment.url);
  if (url === null) return <LoadingMedia filename={attachment.filename} />;
  switch (attachmentKind(attachment)) {
    case "image":
      return (
        <img
          class="attachment-image"
          src={url}
          alt={attachment.filename}
          data-testid="attachment-image"
          onClick={() => (lightboxUrl.value = url)}
        />
      );
    case "video":
      // The fragment makes the player show a first frame before it plays.
      return (
        <video
          class="attachment-video"
          src={`${url}#t=0.1`}
          controls
          preload="auto"
          data-testid="attachment-video"
        />
      );
    case "audio":
      return (
        <audio
          class="attachment-audio"
          src={url}
          controls
          preload="metadata"
          data-testid="attachment-audio"
        />
      );
    default:
      return (
        <a
          class="attachment-file"
          href={url}
          download={attachment.filename}
          data-testid="attachment-file"
        >
          <FileText size={16} />
          <span>
            {attachment.filename} ({sizeInKilobytes(attachment.size)} КБ)
          </span>
        </a>
      );
  }
}

export function LoadingMedia({ filename }: { filename: string }) {
  return <div class="media-loading">Загрузка {filename}...</div>;
}
