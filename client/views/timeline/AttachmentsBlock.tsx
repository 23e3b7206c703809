/** A message's attachments: its images (one carousel when several), then the others in order. */
import type { AttachmentRecord } from "../../data/types";
import { splitAttachments } from "./attachmentRules";
import { AttachmentView } from "./AttachmentView";
import { ImageCarousel } from "./ImageCarousel";

export function AttachmentsBlock({ attachments }: { attachments: AttachmentRecord[] }) {
  const { images, others } = splitAttachments(attachments);
  return (
    <div class="attachments">
      {images.length > 1 ? (
        <ImageCarousel images={images} />
      ) : (
        images.map((a) => <AttachmentView key={a.id} attachment={a} />)
      )}
      {others.map((a) => (
        <AttachmentView key={a.id} attachment={a} />
      ))}
    </div>
  );
}
