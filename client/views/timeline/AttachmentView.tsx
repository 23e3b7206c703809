/**
 * One attachment drawn by its type: an image that opens in the lightbox, an inline video or
 * audio player streaming through the media proxy, or a file link with the size in КБ that saves
 * the file into the download folder.
 * Props: `attachment` (id, filename, media_type, size, url).
 */
import { FileText } from "lucide-preact";
import { saveAttachment } from "../../data/downloads";
import { lightboxUrl } from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import { attachmentKind, sizeInKilobytes, type AttachmentKind } from "./attachmentRules";
import { useResolvedUrl } from "./useResolvedUrl";

export function AttachmentView({ attachment }: { attachment: AttachmentRecord }) {
  const kind = attachmentKind(attachment);
  return kind === "file" ? (
    <FileLink attachment={attachment} />
  ) : (
    <MediaView attachment={attachment} kind={kind} />
  );
}

// The file is saved by the host, never opened in the window: outside content must not run here.
function FileLink({ attachment }: { attachment: AttachmentRecord }) {
  return (
    <button
      type="button"
      class="attachment-file"
      data-testid="attachment-file"
      onClick={() => void saveAttachment(attachment)}
    >
      <FileText size={16} />
      <span>
        {attachment.filename} ({sizeInKilobytes(attachment.size)} КБ)
      </span>
    </button>
  );
}

function MediaView({
  attachment,
  kind,
}: {
  attachment: AttachmentRecord;
  kind: Exclude<AttachmentKind, "file">;
}) {
  // A player is costly to make (its controls and media pipeline, tens of ms of the page's
  // thread): it comes after the frame that shows the conversation, not in it.
  const url = useResolvedUrl(attachment.url, kind !== "image");
  if (url === null) return <LoadingMedia filename={attachment.filename} />;
  switch (kind) {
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
    default:
      return (
        <audio
          class="attachment-audio"
          src={url}
          controls
          preload="metadata"
          data-testid="attachment-audio"
        />
      );
  }
}

export function LoadingMedia({ filename }: { filename: string }) {
  return <div class="media-loading">Загрузка {filename}...</div>;
}
