// The session lives in the credential store, never in local storage: it is restored at the next
// start, renewed silently when the service refuses it, and an old local copy is moved into the store.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, eventually, run, signIn, startApp, until } from "../lib/app.mjs";

const SESSION = "velk_messenger_session_v1";
const CREDS = "velk_messenger_creds_v1";
const skip = run.serviceOrigin ? false : "the stand-in service is not part of this run";
const mainScreen = By.css('[data-testid="main-screen"]');
const chatRow = By.css('[data-testid^="chat-row-"]');

async function withApp(body) {
  const app = await startApp();
  try {
    await body(app);
  } finally {
    await app.quit();
  }
}

async function storedSession(app) {
  const read = await app.invoke("credentials_read", { name: SESSION });
  assert.equal(read.ok, true, read.error);
  return read.value;
}

test("the session is kept in the credential store and survives restarts", { skip }, async () => {
  await withApp(async (app) => {
    await signIn(app, { ident: "demo", password: "demo" });
    await app.driver.wait(until.elementLocated(chatRow), 10_000);
    assert.ok(JSON.parse(await storedSession(app)).token, "a token in the credential store");
    const creds = await app.invoke("credentials_read", { name: CREDS });
    assert.deepEqual(JSON.parse(creds.value), { ident: "demo", password: "demo" });
    const local = await app.driver.executeScript(
      `return [localStorage.getItem("${SESSION}"), localStorage.getItem("${CREDS}")]`,
    );
    assert.deepEqual(local, [null, null]);
  });

  // Restored at the next start; then the service refuses a stale token.
  await withApp(async (app) => {
    await app.driver.wait(until.elementLocated(mainScreen), 15_000);
    await app.driver.wait(until.elementLocated(chatRow), 10_000);
    await app.invoke("credentials_write", { name: SESSION, value: '{"token":"stale"}' });
  });

  // The remembered credentials sign in again without a word to the user.
  await withApp(async (app) => {
    await app.driver.wait(until.elementLocated(chatRow), 15_000);
    await eventually(async () => JSON.parse(await storedSession(app)).token !== "stale", {
      timeout: 10_000,
      message: "a renewed session in the credential store",
    });
    // An old copy in local storage, with nothing in the store, is moved at the next start.
    await app.invoke("credentials_remove", { name: SESSION });
    await app.driver.executeScript(
      `localStorage.setItem("${SESSION}", '{"user":{"name":"Legacy"}}')`,
    );
  });

  await withApp(async (app) => {
    await app.driver.wait(until.elementLocated(mainScreen), 15_000);
    await eventually(async () => (await storedSession(app)) === '{"user":{"name":"Legacy"}}', {
      message: "the local copy moved into the credential store",
    });
    assert.equal(
      await app.driver.executeScript(`return localStorage.getItem("${SESSION}")`),
      null,
    );
  });
});
