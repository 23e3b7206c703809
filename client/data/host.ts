// The one typed door to the host: every host command and add-on operation the client calls.
import { errorText } from "./errorText";

export interface HttpRequestArgs {
  method: string;
  url: string;
  token: string | null;
  body: string | null;
}

export interface UploadFileArgs {
  url: string;
  token: string | null;
  filename: string;
  mime_type: string;
  bytes: number[];
}

export interface HttpResult {
  status: number;
  ok: boolean;
  body: string;
}

/** What `plugin:updater|check` answers when the updater has found a release. */
export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  rawJson?: unknown;
  /** The system's package manager, not the updater, installs this copy's updates. */
  packageManaged?: boolean;
}

/** A file as the host's file chooser answers it: the page knows it by its id, never by a path. */
export interface ChosenFileEntry {
  id: string;
  name: string;
  size: number;
  mime_type: string;
}

/** A file of the page's drop or paste event, as the host matches it to the user's own files. */
export interface PageFileEntry {
  name: string;
  size: number;
}

/**
 * What the host answers a claim: per page file its id or null; and, when the page's event held
 * no file, the local files the host saw come, as its file chooser answers them.
 */
export interface ClaimedFiles {
  files: (string | null)[];
  more: ChosenFileEntry[];
}

/** A desktop notification of a new message; `onClick` is the channel that hears its clicks. */
export interface NotificationArgs {
  conversationId: string;
  title: string;
  body: string;
  sound: boolean;
  onClick: number;
}

/** Arguments and result of each command, by name. A wrong argument name fails to compile. */
export interface HostCommands {
  velk_fetch: { args: { args: HttpRequestArgs }; result: HttpResult };
  velk_upload_file: { args: { args: UploadFileArgs }; result: HttpResult };
  velk_choose_files: {
    args: { multiple?: boolean; accept?: string };
    result: ChosenFileEntry[];
  };
  velk_upload_chosen_file: {
    args: { url: string; file: string; onProgress?: number };
    result: HttpResult;
  };
  velk_claim_dropped_files: { args: { files: PageFileEntry[] }; result: ClaimedFiles };
  velk_claim_pasted_files: { args: { files: PageFileEntry[] }; result: ClaimedFiles };
  velk_cancel_upload: { args: { file: string }; result: null };
  velk_forget_chosen_files: { args: Record<string, never>; result: null };
  velk_download_file: {
    args: { url: string; filename: string; onProgress: number };
    result: { name: string };
  };
  velk_open_download_folder: { args: Record<string, never>; result: null };
  velk_clear_media_cache: { args: Record<string, never>; result: null };
  get_media_proxy_port: { args: Record<string, never>; result: number };
  set_auth_token: { args: { token: string }; result: null };
  open_video_window: { args: { url: string; title: string }; result: null };
  credentials_write: { args: { name: string; value: string }; result: null };
  credentials_read: { args: { name: string }; result: string | null };
  credentials_remove: { args: { name: string }; result: null };
  velk_notify: { args: NotificationArgs; result: null };
  velk_close_notification: { args: { conversationId: string }; result: null };
  velk_set_unread_count: { args: { count: number }; result: null };
  cache_read: { args: { names: string[] }; result: Record<string, string | null> };
  cache_write: { args: { entries: Record<string, string | null> }; result: null };
  cache_clear: { args: Record<string, never>; result: null };
  "plugin:opener|open_url": { args: { url: string; with?: string }; result: null };
  "plugin:updater|check": { args: Record<string, never>; result: UpdateMetadata | null };
  "plugin:updater|download_and_install": { args: { onEvent: number; rid: number }; result: null };
  "plugin:updater|download": { args: { onEvent: number; rid: number }; result: number };
  "plugin:updater|install": { args: { updateRid: number; bytesRid: number }; result: null };
  "plugin:resources|close": { args: { rid: number }; result: null };
}

export type HostCommandName = keyof HostCommands;

/** `velk_upload_file`'s arguments other than the bytes and the token, as text. */
export type UploadParams = Record<"url" | "filename" | "mime_type" | "size", string> & {
  progress?: string;
};

/** The page bridge the host injects as `window.__VELK_HOST__`. */
export interface HostBridge {
  invoke(name: string, args: unknown): Promise<unknown>;
  channel(onMessage: (message: unknown) => void): number;
  /** The host has its own file chooser (`velk_choose_files`). */
  choosesFiles?: boolean;
  /** Streams `body` to the service as `velk_upload_file` sends its bytes (hosts that can). */
  upload?(params: UploadParams, body: Blob, signal?: AbortSignal): Promise<unknown>;
  /** Runs `task` when the window closes; the window waits a short while for its promise. */
  beforeClose?(task: () => Promise<void>): void;
}

declare global {
  interface Window {
    __VELK_HOST__?: HostBridge;
  }
}

let installed: HostBridge | null = null;

/** Replaces the page bridge (tests install a fake host here); `null` goes back to the real one. */
export function installHost(host: HostBridge | null): void {
  installed = host;
}

function bridge(): HostBridge {
  const host = installed ?? window.__VELK_HOST__;
  if (!host) throw "host bridge unavailable";
  return host;
}

/**
 * Calls a host command. Rejects with the host's plain error text (a string), never with
 * an Error object, so callers can tell host failures from service failures.
 */
export async function invoke<K extends HostCommandName>(
  name: K,
  args: HostCommands[K]["args"],
): Promise<HostCommands[K]["result"]> {
  try {
    return (await bridge().invoke(name, args)) as HostCommands[K]["result"];
  } catch (failure) {
    throw errorText(failure);
  }
}

export interface UploadProgress {
  sent: number;
  total: number;
}

export interface StreamedUploadArgs {
  url: string;
  filename: string;
  mime_type: string;
  body: Blob;
  signal?: AbortSignal;
  onProgress?: (progress: UploadProgress) => void;
}

/** Whether the host takes a file as a stream instead of a list of numbers. */
export function canStreamUploads(): boolean {
  return typeof bridge().upload === "function";
}

/**
 * Uploads a file as `velk_upload_file` does, but the bytes go to the host as bytes: nothing
 * holds the whole file. The host sends the session's token. Rejects with the host's error text.
 */
export async function uploadStreamed(args: StreamedUploadArgs): Promise<HttpResult> {
  const host = bridge();
  if (!host.upload) throw "host uploads unavailable";
  const params: UploadParams = {
    url: args.url,
    filename: args.filename,
    mime_type: args.mime_type,
    size: String(args.body.size),
  };
  const onProgress = args.onProgress;
  if (onProgress) {
    params.progress = String(host.channel((message) => onProgress(message as UploadProgress)));
  }
  try {
    return (await host.upload(params, args.body, args.signal)) as HttpResult;
  } catch (failure) {
    throw errorText(failure);
  }
}

/** A file the user chose in the host's file chooser; the host reads it when it is uploaded. */
export interface HostFile {
  hostFileId: string;
  name: string;
  size: number;
  type: string;
}

/** Whether the host shows its own file chooser, whose files it reads itself. */
export function canChooseFiles(): boolean {
  return (installed ?? window.__VELK_HOST__)?.choosesFiles === true;
}

/** Shows the host's file chooser; answers the chosen files in order, none when it was closed. */
export async function chooseFiles(multiple: boolean): Promise<HostFile[]> {
  const chosen = await invoke("velk_choose_files", { multiple });
  return chosen.map((file) => ({
    hostFileId: file.id,
    name: file.name,
    size: file.size,
    type: file.mime_type,
  }));
}

/**
 * Hands the files of the page's drop or paste event to the host where it can read them itself:
 * each that is one of the local files the user dragged in (or copied, for a paste) comes back as
 * a `HostFile`, the others (an image dragged from a browser, a pasted screenshot) as they were.
 * An event without files (WebKitGTK keeps a file manager's files from the page) gets the local
 * files the host saw come. Any failure of the host leaves every file as it was.
 */
export async function claimHostFiles(
  from: "drop" | "paste",
  files: readonly File[],
): Promise<(HostFile | File)[]> {
  if (!canChooseFiles()) return [...files];
  const command = from === "drop" ? "velk_claim_dropped_files" : "velk_claim_pasted_files";
  const asked = files.map((file) => ({ name: file.name, size: file.size }));
  const answer: unknown = await invoke(command, { files: asked }).catch(() => null);
  const { files: ids, more } = (answer ?? {}) as { files?: unknown; more?: unknown };
  if (!Array.isArray(ids) || ids.length !== files.length) return [...files];
  const claimed = files.map((file, i) => {
    const id = ids[i];
    if (typeof id !== "string" || id === "") return file;
    return { hostFileId: id, name: file.name, size: file.size, type: file.type };
  });
  return [...claimed, ...hostFilesOf(Array.isArray(more) ? more : [])];
}

function hostFilesOf(entries: readonly unknown[]): HostFile[] {
  return entries.flatMap((entry) => {
    const file = entry as Partial<ChosenFileEntry> | null;
    if (typeof file?.id !== "string" || file.id === "" || typeof file.name !== "string") return [];
    const size = typeof file.size === "number" ? file.size : 0;
    const type = typeof file.mime_type === "string" ? file.mime_type : "";
    return [{ hostFileId: file.id, name: file.name, size, type }];
  });
}

/** Forgets the files chosen in the host's chooser and stops their uploads (sign-out). */
export async function forgetChosenFiles(): Promise<void> {
  if (canChooseFiles()) await invoke("velk_forget_chosen_files", {}).catch(() => {});
}

export interface ChosenUploadArgs {
  url: string;
  file: HostFile;
  signal?: AbortSignal;
  onProgress?: (progress: UploadProgress) => void;
}

/**
 * Uploads a file chosen in the host's file chooser as `velk_upload_file` does: the host reads
 * it from disk and sends the session's token. Rejects with the host's error text, or
 * "cancelled" as soon as `signal` aborts.
 */
export async function uploadChosenFile(args: ChosenUploadArgs): Promise<HttpResult> {
  const { signal, onProgress } = args;
  const file = args.file.hostFileId;
  if (signal?.aborted) throw "cancelled";
  const call: HostCommands["velk_upload_chosen_file"]["args"] = { url: args.url, file };
  if (onProgress) call.onProgress = openChannel((message) => onProgress(message as UploadProgress));
  const upload = invoke("velk_upload_chosen_file", call);
  if (!signal) return upload;
  let stop: () => void = () => {};
  const cancelled = new Promise<never>((_, reject) => {
    stop = () => {
      invoke("velk_cancel_upload", { file }).catch(() => {});
      reject("cancelled");
    };
    signal.addEventListener("abort", stop, { once: true });
  });
  try {
    return await Promise.race([upload, cancelled]);
  } finally {
    signal.removeEventListener("abort", stop);
  }
}

/** Runs `task` as the window closes, on hosts that wait for it before the window goes. */
export function beforeWindowCloses(task: () => Promise<void>): void {
  (installed ?? window.__VELK_HOST__)?.beforeClose?.(task);
}

/** Opens a page channel for a command's progress events. */
export function openChannel(onMessage: (message: unknown) => void): number {
  return bridge().channel(onMessage);
}
