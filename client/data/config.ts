// Build-time settings of the client.

/** The one service origin every REST call, the event stream and the release file live under. */
export const SERVICE_ORIGIN: string = trimTrailingSlashes(
  (import.meta.env.VITE_VELK_SERVICE_ORIGIN as string | undefined) || "http://127.0.0.1:8787",
);

/** The client's own version; equals the program version the host is built with. */
export const CLIENT_VERSION = "0.1.0";

export function trimTrailingSlashes(origin: string): string {
  return origin.replace(/\/+$/, "");
}
