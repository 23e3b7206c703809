// Files the user saves from the timeline: the host streams them into the download folder while
// the page shows one notice per file (progress, then the saved name or the failure).
import { signal } from "@preact/signals";
import { invoke, openChannel } from "./host";
import { serviceAddress } from "./media";

export interface Download {
  id: number;
  filename: string;
  state: "saving" | "saved" | "failed";
  received: number;
  total: number | null;
  /** The name the file got in the download folder, once saved. */
  savedName: string;
  /** The failure to show; also set when the folder could not be opened. */
  error: string;
}

const SAVE_FAILED = "Не удалось сохранить файл: ";

export const downloads = signal<Download[]>([]);
let nextId = 1;

function update(id: number, change: Partial<Download>): void {
  downloads.value = downloads.value.map((d) => (d.id === id ? { ...d, ...change } : d));
}

/** Saves an attachment's content under its file name; resolves when it has settled. */
export async function saveAttachment(attachment: { filename: string; url: string }): Promise<void> {
  const id = nextId++;
  const filename = attachment.filename;
  downloads.value = [
    ...downloads.value,
    { id, filename, state: "saving", received: 0, total: null, savedName: "", error: "" },
  ];
  const onProgress = openChannel((message) => {
    const { received, total } = message as { received: number; total: number | null };
    update(id, { received, total });
  });
  try {
    const saved = await invoke("velk_download_file", {
      url: serviceAddress(attachment.url),
      filename,
      onProgress,
    });
    update(id, { state: "saved", savedName: saved.name });
  } catch (failure) {
    const text = String(failure);
    update(id, {
      state: "failed",
      error: text.startsWith(SAVE_FAILED) ? text : SAVE_FAILED + text,
    });
  }
}

/** Shows the download folder; a failure is shown on the notice it was asked from. */
export async function openDownloadFolder(id: number): Promise<void> {
  try {
    await invoke("velk_open_download_folder", {});
  } catch (failure) {
    update(id, { error: String(failure) });
  }
}

export function dismissDownload(id: number): void {
  downloads.value = downloads.value.filter((d) => d.id !== id);
}

/** The notice's line: progress while saving, then the saved name or the failure. */
export function downloadNoticeText(download: Download): string {
  switch (download.state) {
    case "saved":
      return `Сохранено: ${download.savedName}`;
    case "failed":
      return download.error;
    case "saving":
      return `Сохранение ${download.filename}… ${progressText(download)}`;
  }
}

function progressText({ received, total }: Pick<Download, "received" | "total">): string {
  if (total) return `${Math.min(100, Math.floor((received * 100) / total))} %`;
  const megabytes = received / (1024 * 1024);
  if (megabytes >= 1) return `${megabytes.toFixed(1).replace(".", ",")} МБ`;
  return `${Math.round(received / 1024)} КБ`;
}
