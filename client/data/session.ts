// The session record and the remembered credentials: restore, sign-in and automatic re-sign-in.
import { ServiceError } from "./serviceError";
import { serviceRequest, serviceUrl } from "./transport";
import {
  CREDENTIALS_ENTRY,
  SESSION_ENTRY,
  readEntry,
  removeEntry,
  writeEntry,
} from "./credentialStore";
import type { RememberedCredentials, Session, UserRecord } from "./types";

export const EMPTY_FIELDS_TEXT = "Введите логин (email, ник или телефон) и пароль.";
export const WRONG_CREDENTIALS_TEXT = "Неверный логин или пароль.";

function parseJson(text: string | null): any {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The stored session, or null when there is none or it is unreadable. */
export async function readSession(): Promise<Session | null> {
  const stored = parseJson(await readEntry(SESSION_ENTRY));
  if (!stored || typeof stored !== "object") return null;
  const token = typeof stored.token === "string" ? stored.token : "";
  if (!token && !stored.user) return null;
  return { token, user: stored.user ?? {} };
}

/** Removes the stored session and the remembered credentials. */
export async function clearStoredSession(): Promise<void> {
  await Promise.all([removeEntry(SESSION_ENTRY), removeEntry(CREDENTIALS_ENTRY)]);
}

/**
 * Signs in with the service. Fails with an Error carrying the user-facing text, or with the
 * host's plain text when the service cannot be reached. Stores the session and credentials.
 */
export async function signIn(identifier: string, password: string): Promise<Session> {
  const ident = identifier.trim();
  if (!ident || !password) throw new Error(EMPTY_FIELDS_TEXT);
  const result = await serviceRequest("POST", serviceUrl("/api/auth/login"), null, {
    email: ident,
    password,
  });
  const data = result.data ?? {};
  const hasToken = data.token !== undefined && data.token !== null;
  const hasUser = data.user !== undefined && data.user !== null;
  if (!result.ok || (!hasToken && !hasUser))
    throw new ServiceError(result.status, signInFailureText(result.status, data));
  const session: Session = {
    token: hasToken ? String(data.token) : "",
    user: hasUser ? (data.user as UserRecord) : { name: ident },
  };
  const remembered: RememberedCredentials = { ident, password };
  await storeSignIn(session, remembered);
  return session;
}

function signInFailureText(status: number, data: any): string {
  const text = [data.message, data.detail].find((t) => typeof t === "string" && t !== "");
  if (text === undefined) return `Ошибка входа (код ${status}). Проверьте логин и пароль.`;
  return text === "Invalid credentials" ? WRONG_CREDENTIALS_TEXT : text;
}

/** Storing is best effort: the session works for this run even when the store refuses it. */
async function storeSignIn(session: Session, remembered: RememberedCredentials): Promise<void> {
  try {
    await writeEntry(SESSION_ENTRY, JSON.stringify(session));
    await writeEntry(CREDENTIALS_ENTRY, JSON.stringify(remembered));
  } catch {
    // The next start then asks for the password again.
  }
}

/** Signs in again with the remembered credentials; null when there are none or they fail. */
export async function autoSignIn(): Promise<Session | null> {
  try {
    const remembered = parseJson(await readEntry(CREDENTIALS_ENTRY));
    const ident = remembered?.ident;
    const password = remembered?.password;
    if (typeof ident !== "string" || typeof password !== "string" || !ident || !password) {
      return null;
    }
    return await signIn(ident, password);
  } catch {
    return null;
  }
}
