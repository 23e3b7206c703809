// The program as the desktop sees it: one copy per session, whose window a second start raises
// and which launchers match by its app id; --help and --version answer without a window.
// These start the program bare, as a launcher does, not under WebDriver.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { eventually, run } from "../lib/app.mjs";

const APP_ID = "app.velk.messenger";
const x11 = (tool, ...args) => execFileSync(tool, args, { encoding: "utf8" });

/** The window tree; asked again when a window went away while xwininfo walked it. */
function windowTree() {
  for (let attempt = 1; ; ++attempt) {
    try {
      return x11("xwininfo", "-root", "-tree");
    } catch (error) {
      if (attempt === 5) throw error;
    }
  }
}

/** The ids of the main windows ("VELK Messenger") on the screen. */
function mainWindows() {
  return windowTree()
    .split("\n")
    .filter((line) => line.includes('"VELK Messenger":'))
    .map((line) => line.trim().split(/\s+/)[0]);
}
const windowProperty = (id, name) => x11("xprop", "-id", id, name).trim();
const rootWindows = (name) =>
  (x11("xprop", "-root", name).split("#")[1] ?? "").split(",").map((id) => Number(id.trim()));
const activeWindow = () => rootWindows("_NET_ACTIVE_WINDOW")[0];
const topWindow = () => rootWindows("_NET_CLIENT_LIST_STACKING").at(-1);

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
  let cover;
  try {
    const [window] = await eventually(() => mainWindows().length === 1 && mainWindows(), {
      timeout: 30_000,
      message: "the main window",
    });
    const id = Number(window);
    assert.equal(windowProperty(window, "WM_CLASS"), `WM_CLASS(STRING) = "${APP_ID}", "${APP_ID}"`);
    assert.equal(
      windowProperty(window, "_GTK_APPLICATION_ID"),
      `_GTK_APPLICATION_ID(UTF8_STRING) = "${APP_ID}"`,
    );

    // Another window comes to the front, over the whole screen.
    cover = spawn("xmessage", ["-geometry", "1920x1080+0+0", "a window in front"], {
      stdio: "ignore",
    });
    await eventually(() => activeWindow() !== id && topWindow() !== id, {
      message: "the other window to take the front",
    });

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
    if (cover) await stop(cover);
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
