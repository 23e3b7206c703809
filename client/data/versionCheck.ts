// Whether a newer client exists: the host's updater first, then the release file, then ourselves.
import { CLIENT_VERSION, trimTrailingSlashes } from "./config";
import { invoke, openChannel } from "./host";
import type { VersionInfo } from "./types";

export const RELEASE_FILE_TIMEOUT_MS = 4000;
/**
 * How long the updater may take to answer before the check goes on without it. With the release
 * file's own limit this bounds the whole check to ten seconds.
 */
export const UPDATER_TIMEOUT_MS = 6000;

function localClock(at: Date): string {
  return at.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit" });
}

type FoundVersion = Omit<VersionInfo, "checkedAt">;

/** Never fails: every source that fails hands over to the next one. */
export async function checkClientVersion(
  serviceOrigin: string,
  releaseTimeoutMs = RELEASE_FILE_TIMEOUT_MS,
  updaterTimeoutMs = UPDATER_TIMEOUT_MS,
): Promise<VersionInfo> {
  const origin = trimTrailingSlashes(serviceOrigin);
  const startedAt = new Date();
  const found = (await orNullAfter(fromUpdater(), updaterTimeoutMs)) ??
    (await fromReleaseFile(origin, releaseTimeoutMs)) ?? {
      clientVersion: CLIENT_VERSION,
      latestClientVersion: CLIENT_VERSION,
      hasClientUpdate: false,
      installUpdate: null,
      packageManaged: false,
      downloadUrl: `${origin}/download`,
      source: "local-fallback",
    };
  // Formatted only now: the first time formatted in a page loads the locale's data (10–20 ms),
  // and the check starts beside the first frame of a start.
  return { ...found, checkedAt: localClock(startedAt) };
}

/** The promise's value, or null when it has not settled within `ms`. */
async function orNullAfter<T>(promise: Promise<T | null>, ms: number): Promise<T | null> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<null>((resolve) => (timer = setTimeout(() => resolve(null), ms)));
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

async function fromUpdater(): Promise<FoundVersion | null> {
  try {
    const update = await invoke("plugin:updater|check", {});
    if (!update) return null;
    // A package-managed copy never installs updates itself: the host would refuse.
    const packageManaged = update.packageManaged === true;
    return {
      clientVersion: CLIENT_VERSION,
      latestClientVersion: String(update.version),
      hasClientUpdate: true,
      installUpdate: packageManaged ? null : () => installUpdate(update.rid),
      packageManaged,
      downloadUrl: null,
      source: "host-updater",
    };
  } catch {
    return null;
  }
}

async function installUpdate(rid: number): Promise<void> {
  // Progress events arrive on the channel; nothing listens to them.
  const onEvent = openChannel(() => {});
  await invoke("plugin:updater|download_and_install", { onEvent, rid });
}

async function fromReleaseFile(origin: string, timeoutMs: number): Promise<FoundVersion | null> {
  const abort = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      abort.abort();
      reject(new Error("release file timed out"));
    }, timeoutMs);
  });
  try {
    // The deadline covers the body too, and holds even where a fetch ignores the abort.
    const reading = readReleaseFile(origin, abort.signal);
    // A read that loses the race ends later in an abort; that is expected, not an error.
    reading.catch(() => {});
    const text = await Promise.race([reading, deadline]);
    if (text === null) return null;
    const release = JSON.parse(text);
    const version = textField(release, "version") ?? CLIENT_VERSION;
    return {
      clientVersion: CLIENT_VERSION,
      latestClientVersion: version,
      hasClientUpdate: version !== CLIENT_VERSION,
      installUpdate: null,
      packageManaged: false,
      downloadUrl:
        textField(release, "androidApkUrl") ??
        textField(release, "desktopUrl") ??
        `${origin}/download`,
      source: "server",
    };
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/** The release file's text, or null for a status outside 2xx. */
async function readReleaseFile(origin: string, signal: AbortSignal): Promise<string | null> {
  const answer = await fetch(`${origin}/releases/messenger-version.json`, { signal });
  return answer.ok ? answer.text() : null;
}

/** A field as non-empty text, or null. */
function textField(value: unknown, field: string): string | null {
  if (!value || typeof value !== "object") return null;
  const found = (value as Record<string, unknown>)[field];
  if (found === undefined || found === null || found === "") return null;
  return String(found);
}
