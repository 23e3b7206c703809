/** The running upload above the input row: how much has gone, and a way to stop it. */
import { X } from "lucide-preact";
import { uploadPercent } from "../../data/state";
import { cancelUpload } from "../../data/uploadAndSend";

export function UploadProgress() {
  const percent = uploadPercent.value;
  if (percent === null) return null;
  return (
    <div class="composer-banner" data-testid="upload-progress">
      <div class="composer-banner__body">
        <div class="composer-banner__heading">Загрузка файла... {percent}%</div>
        <progress class="composer-upload__bar" max={100} value={percent} />
      </div>
      <button
        type="button"
        class="composer-banner__close"
        title="Отменить загрузку"
        aria-label="Отменить загрузку"
        data-testid="upload-cancel"
        onClick={cancelUpload}
      >
        <X size={16} />
      </button>
    </div>
  );
}
