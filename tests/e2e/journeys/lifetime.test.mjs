import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { eventually, processAlive, startApp } from "../lib/app.mjs";
import { mainWindows } from "../lib/desktop.mjs";

const windowTree = () => execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" });

test("an open video window keeps the program running after the main window closes", async () => {
  const app = await startApp();
  const pid = app.programPid();
  try {
    assert.ok(pid, "the program's process");
    const opened = await app.invoke("open_video_window", {
      url: "data:text/html,<p>clip</p>",
      title: "  Клип e2e  ",
    });
    assert.deepEqual(opened, { ok: true, value: null });
    await eventually(() => /"Клип e2e": .* 960x600\+/.test(windowTree()), {
      message: "the 960×600 video window",
    });

    // Closed from inside, not through WebDriver, whose session would end the process with it.
    await app.driver.executeScript("setTimeout(() => window.close(), 0)");
    await eventually(() => mainWindows().length === 0, {
      message: "the main window to close",
    });
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    assert.ok(processAlive(pid), "the program ended with a video window still open");
    assert.match(windowTree(), /"Клип e2e"/);
  } finally {
    if (pid && processAlive(pid)) process.kill(Number(pid), "SIGTERM");
    await app.quit().catch(() => {});
  }
});
