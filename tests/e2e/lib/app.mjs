// Starts the real program under WebKitWebDriver and drives it. Used by every journey.
import { execFileSync, spawn } from "node:child_process";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import path from "node:path";
import { test } from "node:test";
import { By, Capabilities, until, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";

export { By, until };

const runDir = process.env.VELK_E2E_RUN_DIR ?? path.resolve("../../build/e2e/e2e-run");
const binary = process.env.VELK_E2E_BINARY ?? path.resolve("../../build/e2e/velk-messenger");

/** Where this run keeps its files, and what it started. */
export const run = {
  dir: runDir,
  /** Every URL the program handed to the system's URL handler, one a line. */
  openedUrlsFile: path.join(runDir, "opened-urls.txt"),
  /** The stand-in service's origin, or undefined when it is not part of this run. */
  serviceOrigin: process.env.VELK_E2E_SERVICE,
  /** Token of the stand-in service's admin API (header `X-Admin-Token`), with the service. */
  adminToken: process.env.VELK_E2E_ADMIN_TOKEN,
  /** The program under test, for journeys that start it without WebDriver. */
  binary,
};

const APP_NAME = "velk-messenger";
const QUIT_TIMEOUT_MS = 20_000;

// Every WebKitWebDriver this process started; whatever a failed or timed-out journey left running
// is ended when the test process exits.
const drivers = new Set();
process.on("exit", () => {
  for (const child of drivers) child.kill("SIGKILL");
});

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} timed out`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}
const STARTUP_TIMEOUT_MS = 30_000;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(url, driverProcess) {
  const deadline = Date.now() + STARTUP_TIMEOUT_MS;
  while (Date.now() < deadline) {
    if (driverProcess.exitCode !== null) throw new Error("WebKitWebDriver exited at start");
    try {
      const answer = await fetch(`${url}/status`);
      if (answer.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("WebKitWebDriver did not start in time");
}

function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill("SIGKILL"), 5_000);
    child.once("exit", () => {
      clearTimeout(force);
      resolve();
    });
    child.kill("SIGTERM");
  });
}

/**
 * One running program with its WebDriver session.
 * - `driver`: the selenium-webdriver WebDriver of the main window.
 * - `invoke(name, args)`: calls a host command through the page bridge; resolves to
 *   `{ ok: true, value }` or `{ ok: false, error }` (the exact rejection text).
 * - `screenshot(name)`: saves the window as `<run dir>/screenshots/<name>.png`.
 * - `quit()`: ends the session (closing the window, which ends the program) and the driver.
 */
export class App {
  constructor(driver, driverProcess) {
    this.driver = driver;
    this.driverProcess = driverProcess;
  }

  async invoke(name, args) {
    return this.driver.executeAsyncScript(
      `const [name, args, done] = arguments;
       window.__VELK_HOST__.invoke(name, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error }));`,
      name,
      args,
    );
  }

  /** The program's process id (WebKitWebDriver's child), or undefined once it has gone. */
  programPid() {
    try {
      const out = execFileSync("pgrep", ["-P", String(this.driverProcess.pid), "-x", APP_NAME], {
        encoding: "utf8",
      });
      return Number(out.trim().split(/\s+/)[0]) || undefined;
    } catch {
      return undefined;
    }
  }

  async screenshot(name) {
    const dir = path.join(run.dir, "screenshots");
    await mkdir(dir, { recursive: true });
    const file = path.join(dir, `${name.replace(/[^\w.-]+/g, "_")}.png`);
    await writeFile(file, await this.driver.takeScreenshot(), "base64");
    return file;
  }

  async quit() {
    try {
      await withTimeout(this.driver.quit(), QUIT_TIMEOUT_MS, "ending the WebDriver session");
    } finally {
      await stopProcess(this.driverProcess);
    }
  }
}

/** Whether the process `pid` is still running. */
export function processAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/**
 * Starts the program (`binary`, by default the e2e build's) and waits until its page has rendered
 * and the bridge is there.
 */
export async function startApp({ binary: program = binary } = {}) {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    stdio: ["ignore", "ignore", "inherit"],
  });
  drivers.add(driverProcess);
  driverProcess.once("exit", () => drivers.delete(driverProcess));
  const url = `http://127.0.0.1:${port}`;
  try {
    await waitForDriver(url, driverProcess);
    const capabilities = new Capabilities({
      browserName: APP_NAME,
      "webkitgtk:browserOptions": { binary: program, args: ["--automation"] },
    });
    const driver = await withTimeout(
      WebDriver.createSession(new Executor(new HttpClient(url)), capabilities),
      STARTUP_TIMEOUT_MS,
      "starting the program under WebDriver",
    );
    const app = new App(driver, driverProcess);
    await driver.manage().setTimeouts({ script: 30_000 });
    await driver.wait(
      () =>
        driver.executeScript(
          "return !!window.__VELK_HOST__ && !!document.querySelector('#app > *')",
        ),
      STARTUP_TIMEOUT_MS,
      "the app page did not render",
    );
    return app;
  } catch (error) {
    await stopProcess(driverProcess);
    throw error;
  }
}

/**
 * A journey: a node:test test that gets a freshly started program and always ends it. On failure
 * a screenshot of the window is kept under the run folder. Like `test`, it takes its options
 * before or after the body: `journey(name, body)`, `journey(name, options, body)`.
 */
export function journey(name, ...rest) {
  const [options, body] = typeof rest[0] === "function" ? [rest[1] ?? {}, rest[0]] : rest;
  return test(name, options, async (t) => {
    const app = await startApp();
    try {
      await body(app, t);
    } catch (error) {
      const file = await app.screenshot(name).catch(() => undefined);
      if (file) t.diagnostic(`screenshot: ${file}`);
      throw error;
    } finally {
      await app.quit();
    }
  });
}

/** Waits until `predicate()` is truthy; returns its value. */
export async function eventually(predicate, { timeout = 10_000, message = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${message}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** The URLs the program asked the system to open so far. */
export async function openedUrls() {
  try {
    return (await readFile(run.openedUrlsFile, "utf8")).split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

const byTestId = (id) => By.css(`[data-testid="${id}"]`);

/**
 * Signs in as `ident` through the sign-in screen (`signin-identifier`, `signin-password`,
 * `signin-submit`) and resolves once the main screen (`main-screen`) shows. A session restored
 * from an earlier journey is signed out first (`main-menu-button`, `main-menu-sign-out`), so the
 * journey always works as the user it names.
 */
export async function signIn(app, { ident, password }) {
  const { driver } = app;
  const first = await driver.wait(
    until.elementLocated(By.css('[data-testid="signin-identifier"], [data-testid="main-screen"]')),
    20_000,
    "the sign-in screen or the main screen",
  );
  if ((await first.getAttribute("data-testid")) === "main-screen") {
    for (const step of ["main-menu-button", "main-menu-sign-out"])
      await (await driver.wait(until.elementLocated(byTestId(step)), 10_000)).click();
  }
  const identField = await driver.wait(until.elementLocated(byTestId("signin-identifier")), 20_000);
  await identField.clear();
  await identField.sendKeys(ident);
  const passwordField = await driver.findElement(byTestId("signin-password"));
  await passwordField.clear();
  await passwordField.sendKeys(password);
  await driver.findElement(byTestId("signin-submit")).click();
  await driver.wait(until.elementLocated(byTestId("main-screen")), 20_000);
}

/** Waits for the element with the test id `id` to show, then clicks it. */
export async function clickOnceShown(app, id) {
  const element = await app.driver.wait(
    async () => (await app.driver.findElements(byTestId(id)))[0],
    15_000,
    `element ${id}`,
  );
  await element.click();
}
