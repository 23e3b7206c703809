/** The image shown over the whole window; a click beside the image closes it. */
import { lightboxUrl } from "../../data/state";

export function Lightbox() {
  const url = lightboxUrl.value;
  if (!url) return null;
  return (
    <div class="lightbox" data-testid="lightbox" onClick={() => (lightboxUrl.value = null)}>
      <img
        class="lightbox__image"
        src={url}
        alt="Просмотр"
        data-testid="lightbox-image"
        onClick={(event) => event.stopPropagation()}
      />
    </div>
  );
}
