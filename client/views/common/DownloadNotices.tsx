/**
 * One notice per file being saved, at the bottom right of the window: progress, then the saved
 * name with a button that shows the download folder, or the failure. Each can be closed.
 */
import { X } from "lucide-preact";
import {
  dismissDownload,
  downloadNoticeText,
  downloads,
  openDownloadFolder,
} from "../../data/downloads";
import "./downloads.css";

export function DownloadNotices() {
  if (downloads.value.length === 0) return null;
  return (
    <div class="download-notices" data-testid="download-notices">
      {downloads.value.map((download) => (
        <div
          key={download.id}
          class={`download-notice download-notice--${download.state}`}
          data-testid="download-notice"
          data-state={download.state}
        >
          <span class="download-notice__text" data-testid="download-notice-text">
            {downloadNoticeText(download)}
          </span>
          {download.state === "saved" && (
            <button
              type="button"
              class="download-notice__open"
              data-testid="download-open-folder"
              onClick={() => void openDownloadFolder(download.id)}
            >
              Открыть папку
            </button>
          )}
          {download.state === "saved" && download.error && (
            <span class="download-notice__error">{download.error}</span>
          )}
          {download.state !== "saving" && (
            <button
              type="button"
              class="download-notice__close"
              title="Закрыть"
              aria-label="Закрыть"
              data-testid="download-dismiss"
              onClick={() => dismissDownload(download.id)}
            >
              <X size={14} />
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
