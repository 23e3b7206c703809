/**
 * A playable card for an outside video link: thumbnail and title from the preview lookup,
 * the provider's name and a play button. Props: `video` (outside video record).
 */
import { Play } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import type { ExternalVideo, VideoPreview } from "../../data/types";
import { playVideo, videoPreview } from "../../data/videoPlayback";

export function VideoCard({ video }: { video: ExternalVideo }) {
  const preview = usePreview(video);
  const [thumbFailed, setThumbFailed] = useState<string | null>(null);
  const title = preview?.title || "";
  const thumbnail =
    preview?.thumbnailUrl && preview.thumbnailUrl !== thumbFailed ? preview.thumbnailUrl : "";
  const play = (event: Event) => {
    event.stopPropagation();
    void playVideo(video, title || video.providerName);
  };
  return (
    <div class="video-card" data-testid="video-card" onClick={play}>
      <div class="video-card__screen">
        {thumbnail && (
          <img
            class="video-card__thumb"
            src={thumbnail}
            alt={title || video.providerName}
            onError={() => setThumbFailed(thumbnail)}
          />
        )}
        <span class="video-card__play">
          <Play size={22} fill="currentColor" />
        </span>
      </div>
      <div class="video-card__info">
        <span class="video-card__provider">{video.providerName}</span>
        {title && <span class="video-card__title">{title}</span>}
      </div>
    </div>
  );
}

/** The preview of the card's current video; an answer for a video the card no longer shows is dropped. */
function usePreview(video: ExternalVideo): VideoPreview | null {
  const [preview, setPreview] = useState<{ key: string; value: VideoPreview } | null>(null);
  const key = video.embedUrl;
  useEffect(() => {
    let current = true;
    videoPreview(video).then(
      (value) => current && setPreview({ key, value }),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [key]);
  return preview?.key === key ? preview.value : null;
}
