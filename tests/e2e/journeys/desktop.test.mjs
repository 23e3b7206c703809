// The program as the desktop sees it: one copy per session, whose window a second start raises
// and which launchers match by its app id; --help and --version answer without a window.
// These start the program bare, as a launcher does, not under WebDriver.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { eventually, run } from "../lib/app.mjs";
import {
  activeWindow,
  coverScreen,
  mainWindows,
  topWindow,
  windowProperty,
} from "../lib/desktop.mjs";

const APP_ID = "app.velk.messenger";
function exitOf(child) {
  if (child.exitCode !== null || child.signalCode !== null)
    return Promise.resolve(child.exitCode ?? child.signalCode);
  return new Promise((resolve) => child.once("exit", (code, signal) => resolve(code ?? signal)));
}
/** The exit status, or "still running" when the process has not ended within 20 s. */
function exitWithin20s(child) {
  let timer;
  const late = new Promise((resolve) => (timer = setTimeout(() => resolve("still running"), 20_000)));
  return Promise.race([exitOf(child), late]).finally(() => clearTimeout(timer));
}
function stop(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
  return exitOf(child);
}

test("a second start raises the running window and ends, leaving one copy", async () => {
  const first = spawn(run.binary, [], { stdio: "ignore" });
  let uncover;
  try {
    const [window] = await eventually(() => mainWindows().length === 1 && mainWindows(), {
      timeout: 30_000,
      message: "the main window",
    });
    const { id } = window;
    assert.equal(windowProperty(id, "WM_CLASS"), `WM_CLASS(STRING) = "${APP_ID}", "${APP_ID}"`);
    assert.equal(
      windowProperty(id, "_GTK_APPLICATION_ID"),
      `_GTK_APPLICATION_ID(UTF8_STRING) = "${APP_ID}"`,
    );

    // Another window comes to the front, over the whole screen.
    uncover = await coverScreen();

    const second = spawn(run.binary, [], { stdio: "ignore" });
    try {
      assert.equal(await exitWithin20s(second), 0);
    } finally {
      await stop(second);
    }
    await eventually(() => activeWindow() === id && topWindow() === id, {
      message: "the running window to come to the front",
    });
    assert.deepEqual(mainWindows(), [window]);
    assert.equal(first.exitCode, null, "the first copy is still running");
  } finally {
    uncover?.();
    await stop(first);
  }
});

test("--version and --help answer on the command line, with no display needed", () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const answer = (arg) => execFileSync(run.binary, [arg], { encoding: "utf8", env });
  assert.match(answer("--version"), /^VELK Messenger \d+\.\d+\.\d+\n$/);
  assert.match(answer("--help"), /^Usage: velk-messenger .*\n[\s\S]*--version/);
  assert.throws(
    () => execFileSync(run.binary, ["--no-such-option"], { env, stdio: "pipe" }),
    (error) => error.status === 2 && /unknown option '--no-such-option'/.test(error.stderr),
  );
});
