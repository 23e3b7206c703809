/** The in-page player of an outside video: the provider's embedded player on a dark dialog. */
import { X } from "lucide-preact";
import { videoPlayer } from "../../data/state";
import { copyToClipboard } from "./clipboard";
import { openInBrowser } from "../../data/videoPlayback";

export function VideoPlayerDialog() {
  const open = videoPlayer.value;
  if (!open) return null;
  const { video, title } = open;
  const close = () => (videoPlayer.value = null);
  return (
    <div class="dialog-backdrop" data-testid="video-player-backdrop" onClick={close}>
      <div
        class="video-dialog"
        role="dialog"
        aria-label={title}
        data-testid="video-player"
        onClick={(event) => event.stopPropagation()}
      >
        <div class="video-dialog__head">
          <span class="video-dialog__title">
            {title} ({video.providerName})
          </span>
          <button
            type="button"
            class="video-dialog__action"
            onClick={() => copyToClipboard(video.sourceUrl)}
          >
            Копировать ссылку
          </button>
          <button
            type="button"
            class="video-dialog__action"
            data-testid="video-player-open-source"
            onClick={() => void openInBrowser(video.sourceUrl)}
          >
            Открыть источник
          </button>
          <button
            type="button"
            class="video-dialog__close"
            aria-label="Закрыть"
            data-testid="video-player-close"
            onClick={close}
          >
            <X size={18} />
          </button>
        </div>
        <iframe
          class="video-dialog__frame"
          src={video.embedUrl}
          title={title}
          referrerpolicy="strict-origin-when-cross-origin"
          allow="encrypted-media; fullscreen; picture-in-picture"
          allowFullScreen
          data-testid="video-player-frame"
        />
      </div>
    </div>
  );
}
