import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SERVICE_ORIGIN } from "./config";
import { CREDENTIALS_ENTRY, SESSION_ENTRY } from "./credentialStore";
import {
  fakeCredentialStore,
  httpAnswer,
  installFakeHost,
  serveRoutes,
  type FakeHost,
} from "./fakeHost";
import { autoSignIn, clearStoredSession, readSession, signIn } from "./session";

let fake: FakeHost;
let store: Map<string, string>;
beforeEach(() => {
  localStorage.clear();
  fake = installFakeHost();
  store = fakeCredentialStore(fake);
});
afterEach(() => fake.uninstall());

const login = (answer: Parameters<typeof serveRoutes>[2][string]) =>
  serveRoutes(fake, SERVICE_ORIGIN, { "POST /api/auth/login": answer });

describe("readSession", () => {
  it.each([
    ["no entry", undefined, null],
    ["an entry that is not JSON", "{oops", null],
    ["neither token nor user", '{"token":""}', null],
    ["a token", '{"token":"t1"}', { token: "t1", user: {} }],
    ["a user without token", '{"user":{"name":"ann"}}', { token: "", user: { name: "ann" } }],
  ])("reads %s", async (_, entry, session) => {
    if (entry !== undefined) store.set(SESSION_ENTRY, entry);
    expect(await readSession()).toEqual(session);
  });

  it("moves an entry left in local storage into the protected store", async () => {
    localStorage.setItem(SESSION_ENTRY, '{"token":"old"}');
    expect(await readSession()).toEqual({ token: "old", user: {} });
    expect(store.get(SESSION_ENTRY)).toBe('{"token":"old"}');
    expect(localStorage.getItem(SESSION_ENTRY)).toBeNull();
  });

  it("keeps the local copy when the store refuses it", async () => {
    localStorage.setItem(SESSION_ENTRY, '{"token":"old"}');
    fake.on("credentials_write", () => {
      throw "Ошибка хранилища учётных данных: locked";
    });
    await expect(readSession()).rejects.toBe("Ошибка хранилища учётных данных: locked");
    expect(localStorage.getItem(SESSION_ENTRY)).toBe('{"token":"old"}');
  });
});

it("clearStoredSession removes both entries, legacy copies included", async () => {
  store.set(SESSION_ENTRY, "s").set(CREDENTIALS_ENTRY, "c");
  localStorage.setItem(CREDENTIALS_ENTRY, "legacy");
  await clearStoredSession();
  expect(store.size).toBe(0);
  expect(localStorage.getItem(CREDENTIALS_ENTRY)).toBeNull();
});

describe("signIn", () => {
  it("refuses an empty identifier or password without asking the service", async () => {
    for (const [ident, password] of [
      ["   ", "pw"],
      ["ann", ""],
    ]) {
      await expect(signIn(ident, password)).rejects.toThrow(
        /^Введите логин \(email, ник или телефон\) и пароль\.$/,
      );
    }
    expect(fake.callsTo("velk_fetch")).toHaveLength(0);
  });

  it("sends the trimmed identifier and the password as typed, and stores both entries", async () => {
    login(httpAnswer(200, { token: "t1", user: { name: "Анна", email: "a@x" } }));
    const session = await signIn("  ann@x.ru ", "  pw  ");
    const [request] = fake.callsTo("velk_fetch");
    expect(request.args.args.token).toBeNull();
    expect(JSON.parse(request.args.args.body)).toEqual({ email: "ann@x.ru", password: "  pw  " });
    expect(session).toEqual({ token: "t1", user: { name: "Анна", email: "a@x" } });
    expect(JSON.parse(store.get(SESSION_ENTRY)!)).toEqual(session);
    expect(JSON.parse(store.get(CREDENTIALS_ENTRY)!)).toEqual({
      ident: "ann@x.ru",
      password: "  pw  ",
    });
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ["a token without user", { token: "t" }, { token: "t", user: { name: "ann" } }],
    ["a user without token", { user: { name: "A" } }, { token: "", user: { name: "A" } }],
  ])("accepts %s", async (_, answer, session) => {
    login(httpAnswer(200, answer));
    expect(await signIn(" ann ", "pw")).toEqual(session);
  });

  it.each([
    [
      "Invalid credentials",
      httpAnswer(401, { detail: "Invalid credentials" }),
      "Неверный логин или пароль.",
    ],
    [
      "message before detail",
      httpAnswer(403, { message: "Заблокирован", detail: "x" }),
      "Заблокирован",
    ],
    [
      "a failure without text",
      httpAnswer(502, "Bad gateway"),
      "Ошибка входа (код 502). Проверьте логин и пароль.",
    ],
    [
      "2xx with neither token nor user",
      httpAnswer(200, {}),
      "Ошибка входа (код 200). Проверьте логин и пароль.",
    ],
  ])("fails on %s and leaves the stored entries alone", async (_, answer, text) => {
    store.set(SESSION_ENTRY, "before");
    login(answer);
    await expect(signIn("ann", "pw")).rejects.toThrow(text);
    expect([...store]).toEqual([[SESSION_ENTRY, "before"]]);
  });

  it("passes a host failure on as its plain text", async () => {
    fake.on("velk_fetch", () => {
      throw "Ошибка сети: timed out";
    });
    await expect(signIn("ann", "pw")).rejects.toBe("Ошибка сети: timed out");
  });
});

describe("autoSignIn", () => {
  it.each([
    ["no credentials", undefined],
    ["unreadable credentials", "nope"],
    ["an empty password", '{"ident":"ann","password":""}'],
  ])("yields none for %s without asking the service", async (_, entry) => {
    if (entry) store.set(CREDENTIALS_ENTRY, entry);
    expect(await autoSignIn()).toBeNull();
    expect(fake.callsTo("velk_fetch")).toHaveLength(0);
  });

  it("signs in with the remembered credentials, whatever the switch says", async () => {
    localStorage.setItem("velk_privacy_autologin", "0");
    store.set(CREDENTIALS_ENTRY, '{"ident":"ann","password":"pw"}');
    login(httpAnswer(200, { token: "t2" }));
    expect(await autoSignIn()).toEqual({ token: "t2", user: { name: "ann" } });
  });

  it("yields none when the service refuses or cannot be reached", async () => {
    store.set(CREDENTIALS_ENTRY, '{"ident":"ann","password":"pw"}');
    login(httpAnswer(401, { detail: "Invalid credentials" }));
    expect(await autoSignIn()).toBeNull();
    fake.on("velk_fetch", () => {
      throw "Ошибка сети: x";
    });
    expect(await autoSignIn()).toBeNull();
  });
});
