/**
 * Two or more images of one message, shown one at a time with wrap-around arrows, a
 * position badge and one dot per image. Props: `images` (attachment records).
 */
import { useState } from "preact/hooks";
import { lightboxUrl } from "../../data/state";
import type { AttachmentRecord } from "../../data/types";
import { shownIndex, stepIndex } from "./attachmentRules";
import { LoadingMedia } from "./AttachmentView";
import { useResolvedUrls } from "./useResolvedUrl";

export function ImageCarousel({ images }: { images: AttachmentRecord[] }) {
  const [index, setIndex] = useState(0);
  const urls = useResolvedUrls(images);
  const count = images.length;
  const current = shownIndex(index, count);
  const image = images[current];
  const url = urls.get(image.id);
  return (
    <div class="carousel" data-testid="image-carousel">
      {url ? (
        <img
          class="carousel__image"
          src={url}
          alt={image.filename}
          data-testid="carousel-image"
          onClick={() => (lightboxUrl.value = url)}
        />
      ) : (
        <LoadingMedia filename={image.filename} />
      )}
      <span class="carousel__badge" data-testid="carousel-badge">
        {current + 1} / {count}
      </span>
      <button
        type="button"
        class="carousel__arrow carousel__arrow--prev"
        data-testid="carousel-prev"
        onClick={() => setIndex(stepIndex(current, count, -1))}
      >
        ‹
      </button>
      <button
        type="button"
        class="carousel__arrow carousel__arrow--next"
        data-testid="carousel-next"
        onClick={() => setIndex(stepIndex(current, count, 1))}
      >
        ›
      </button>
      <div class="carousel__dots">
        {images.map((item, i) => (
          <button
            type="button"
            key={item.id}
            class={i === current ? "carousel__dot carousel__dot--current" : "carousel__dot"}
            aria-label={`${i + 1} / ${count}`}
            onClick={() => setIndex(i)}
          />
        ))}
      </div>
    </div>
  );
}
