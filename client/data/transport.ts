// The request path to the service: every REST call is handed to the host's `velk_fetch`.
import { SERVICE_ORIGIN } from "./config";
import { invoke } from "./host";

export type HttpMethod = "GET" | "POST" | "PATCH" | "DELETE";

/** An answer of the service: status, 2xx flag and the parsed body. */
export interface TransportResult {
  status: number;
  ok: boolean;
  data: any;
}

/** JSON of a body text: `{}` for an empty body, `{raw}` for text that is not JSON. */
export function parseBody(body: string): any {
  if (!body) return {};
  try {
    return JSON.parse(body);
  } catch {
    return { raw: body };
  }
}

/**
 * One REST call through the host. `body` undefined sends no body; any JSON value is sent as
 * its text. No status becomes an error here; host failures reject with the host's text.
 */
export async function serviceRequest(
  method: HttpMethod,
  url: string,
  token?: string | null,
  body?: unknown,
): Promise<TransportResult> {
  const answer = await invoke("velk_fetch", {
    args: {
      method,
      url,
      token: token ? token : null,
      body: body === undefined ? null : JSON.stringify(body),
    },
  });
  return { status: answer.status, ok: answer.ok, data: parseBody(answer.body) };
}

/** The service origin followed by a path. */
export function serviceUrl(path: string): string {
  return SERVICE_ORIGIN + path;
}

/** Percent-encodes an id for a path segment. */
export function seg(id: string | number): string {
  return encodeURIComponent(String(id));
}

/** The first of the named fields (or the value itself, for "") that holds an array. */
export function firstArray<T>(data: any, fields: readonly string[]): T[] {
  for (const field of fields) {
    const value = field === "" ? data : data?.[field];
    if (Array.isArray(value)) return value as T[];
  }
  return [];
}

/** The first of the named fields that holds an object. */
export function firstObject<T>(data: any, fields: readonly string[]): T | null {
  for (const field of fields) {
    const value = data?.[field];
    if (value && typeof value === "object" && !Array.isArray(value)) return value as T;
  }
  return null;
}
