// The one error of the client: a failure the service answered, with the text the user sees.
// A failure of the host itself stays the host's plain text (see `invoke`).
import type { TransportResult } from "./transport";

/** The text of a refused session token on the conversation list. */
export const UNAUTHORIZED = "UNAUTHORIZED";

export class ServiceError extends Error {
  constructor(
    readonly status: number,
    text: string,
  ) {
    super(text);
    this.name = "ServiceError";
  }
}

/** The service's `detail` text, or "HTTP {status}". */
export function failureText(result: TransportResult): string {
  return detailText(result) ?? statusText(result);
}

function detailText(result: TransportResult): string | null {
  const detail = result.data?.detail;
  return typeof detail === "string" && detail ? detail : null;
}

function statusText(result: TransportResult): string {
  return `HTTP ${result.status}`;
}

/** The error of a failed answer, in the service's own words where it gave them. */
export function detailFailure(result: TransportResult): ServiceError {
  return new ServiceError(result.status, failureText(result));
}

/** The error of a failed upload, in the service's own words where it gave them. */
export function uploadFailure(result: TransportResult): ServiceError {
  return new ServiceError(
    result.status,
    detailText(result) ?? `Ошибка загрузки (${statusText(result)})`,
  );
}

/** The error of a failed answer by its status alone. */
export function statusFailure(result: TransportResult): ServiceError {
  return new ServiceError(result.status, statusText(result));
}

/** The error of a conversation list the service refused because it no longer takes the token. */
export function refusedFailure(result: TransportResult): ServiceError {
  return new ServiceError(result.status, UNAUTHORIZED);
}

/** Whether the service refused the session's token. */
export function isRefusedSession(failure: unknown): boolean {
  return failure instanceof ServiceError && failure.message === UNAUTHORIZED;
}
