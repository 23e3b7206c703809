// Media through the host: proxy addresses, the proxy's token, uploads and outside-video previews.
import { SERVICE_ORIGIN } from "./config";
import {
  canStreamUploads,
  invoke,
  uploadStreamed,
  type HttpResult,
  type UploadProgress,
} from "./host";
import { seg, serviceUrl } from "./transport";
import type { AttachmentRecord, ExternalVideo, VideoPreview } from "./types";

let proxyPort = 0;
const previewCache = new Map<string, VideoPreview>();

/** Forgets the proxy port and the previews (tests start each case from a fresh client). */
export function resetMediaCaches(): void {
  proxyPort = 0;
  previewCache.clear();
}

/** Hands the bearer token to the host for the media proxy; none clears it. */
export async function setHostToken(token: string | null | undefined): Promise<void> {
  await invoke("set_auth_token", { token: token ?? "" });
}

/** Empties the webview's cache of the media the user has seen; failures are left unreported. */
export async function clearSeenMedia(): Promise<void> {
  await invoke("velk_clear_media_cache", {}).catch(() => {});
}

/** A media address as the service gave it (a path or a full address), made absolute. */
export function serviceAddress(address: string): string {
  return address.startsWith("http") ? address : SERVICE_ORIGIN + address;
}

/** The address to load a service media resource from: through the local proxy once it listens. */
export async function resolveMediaUrl(address: string): Promise<string> {
  if (proxyPort === 0) proxyPort = Number(await invoke("get_media_proxy_port", {})) || 0;
  const absolute = serviceAddress(address);
  if (proxyPort === 0) return absolute;
  return `http://127.0.0.1:${proxyPort}/media?url=${encodeURIComponent(absolute)}`;
}

/** A file the user chose: name and type may be empty. */
export type LocalFile = Blob & { name?: string };

export interface UploadOptions {
  signal?: AbortSignal;
  onProgress?: (progress: UploadProgress) => void;
}

/** Sends the file to the host as a stream where it can take one, else as a list of numbers. */
async function sendFile(
  token: string | null | undefined,
  url: string,
  file: LocalFile,
  options: UploadOptions,
): Promise<HttpResult> {
  const filename = file.name || "file";
  const mime_type = file.type || "application/octet-stream";
  if (canStreamUploads()) {
    return uploadStreamed({ url, filename, mime_type, body: file, ...options });
  }
  const bytes = Array.from(new Uint8Array(await file.arrayBuffer()));
  return invoke("velk_upload_file", {
    args: { url, token: token ? token : null, filename, mime_type, bytes },
  });
}

export async function uploadAttachment(
  token: string | null | undefined,
  conversationId: string,
  file: LocalFile,
  options: UploadOptions = {},
): Promise<AttachmentRecord> {
  const url = serviceUrl(`/v2/comm/v1/conversations/${seg(conversationId)}/attachments`);
  const answer = await sendFile(token, url, file, options);
  const data = parseObject(answer.body) ?? {};
  const hasId = data.id !== undefined && data.id !== null && data.id !== "";
  if (!answer.ok || !hasId) {
    const detail = typeof data.detail === "string" && data.detail ? data.detail : null;
    throw new Error(detail ?? `Ошибка загрузки (HTTP ${answer.status})`);
  }
  const id = String(data.id);
  return {
    id,
    filename: data.filename ?? file.name ?? "",
    media_type: data.media_type ?? (file.type || "application/octet-stream"),
    size: data.size ?? file.size ?? 0,
    url: data.url ?? `/v2/comm/v1/attachments/${id}`,
    no_download: data.no_download ?? false,
  };
}

const EMPTY_PREVIEW: VideoPreview = { thumbnailUrl: "", title: "" };

/** Thumbnail and title of an outside video; never fails, and caches only what it found. */
export async function loadExternalPreview(
  video: Pick<ExternalVideo, "provider" | "mediaId">,
  token: string | null | undefined,
): Promise<VideoPreview> {
  const key = `${video.provider}:${video.mediaId}`;
  const cached = previewCache.get(key);
  if (cached) return cached;
  if (video.provider === "youtube") {
    const preview = {
      thumbnailUrl: `https://i.ytimg.com/vi/${encodeURIComponent(video.mediaId)}/hqdefault.jpg`,
      title: "YouTube Видео",
    };
    previewCache.set(key, preview);
    return preview;
  }
  try {
    const answer = await invoke("velk_fetch", {
      args: {
        method: "POST",
        url: serviceUrl("/v2/comm/external-media/preview"),
        token: token ? token : null,
        body: JSON.stringify({ provider: video.provider, media_id: video.mediaId }),
      },
    });
    const data = answer.ok ? parseObject(answer.body) : null;
    if (!data) return { ...EMPTY_PREVIEW };
    const preview = {
      thumbnailUrl: typeof data.thumbnail_url === "string" ? data.thumbnail_url : "",
      title: typeof data.title === "string" ? data.title : "",
    };
    previewCache.set(key, preview);
    return preview;
  } catch {
    return { ...EMPTY_PREVIEW };
  }
}

/** A body text that holds a JSON object, or null (empty, unparsable or another JSON value). */
function parseObject(text: string): Record<string, any> | null {
  if (!text) return null;
  try {
    const value = JSON.parse(text);
    return value && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}
