// A file dragged from the desktop onto the window: a real drag (a small GTK drag source moved with
// the X test extension, lib/drag_files.py) is let go over the program, which reads the file itself
// and sends it whole; the page never learns its path.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { journey, run } from "../lib/app.mjs";
import {
  assertPageNeverShows,
  assertStoredWhole,
  firstMessageWithFile,
  groupOfTwo,
  needsService,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const folder = path.join(run.dir, "file-drop");
await mkdir(folder, { recursive: true });

const dragFiles = (...files) =>
  promisify(execFile)(
    "/usr/bin/python3",
    ["lib/drag_files.py", "VELK Messenger", ...files],
    {
      timeout: 30_000,
    },
  );

journey(
  "a file dragged from the desktop onto the window is read by the program and sent whole",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    const name = "видео с встречи.mp4";
    const content = randomBytes(2 * 1024 * 1024 + 5);
    const file = path.join(folder, name);
    await writeFile(file, content);
    await signInAndOpen(app, group);

    await dragFiles(file);
    const stored = await firstMessageWithFile(
      group,
      "the dropped file on the service",
    );
    assert.equal(stored.attachments[0].filename, name);
    await assertStoredWhole(group, stored.attachments[0], content);
    await assertPageNeverShows(driver, folder);
  },
  needsService,
);
