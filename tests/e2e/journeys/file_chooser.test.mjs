// Attaching a file through the desktop's file chooser: the program asks the desktop portal (a
// recording stand-in on the test's bus, file_chooser_portal.py) over its window, reads the chosen
// file itself and sends it; the page learns its name and size, never its path.
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdir, readFile, truncate, writeFile } from "node:fs/promises";
import path from "node:path";
import { after } from "node:test";
import { By, eventually, journey, run } from "../lib/app.mjs";
import {
  assertPageNeverShows,
  assertStoredWhole,
  firstMessageWithFile,
  groupOfTwo,
  needsService,
  peerMessages,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const testId = (id) => By.css(`[data-testid="${id}"]`);
const folder = path.join(run.dir, "file-chooser");
const recordFile = path.join(folder, "portal.jsonl");
const answerFile = path.join(folder, "answer.json");

// GTK asks the portal for its file chooser when told to; the program inherits this.
process.env.GTK_USE_PORTAL = "1";
await mkdir(folder, { recursive: true });
const portal = spawn(
  "/usr/bin/python3",
  ["lib/file_chooser_portal.py", recordFile, answerFile],
  {
    stdio: ["ignore", "ignore", "inherit"],
  },
);
after(() => portal.kill("SIGTERM"));
await eventually(
  () => {
    try {
      execFileSync(
        "gdbus",
        [
          "call",
          "--session",
          "--dest",
          "org.freedesktop.DBus",
          "--object-path",
          "/org/freedesktop/DBus",
          "--method",
          "org.freedesktop.DBus.GetNameOwner",
          "org.freedesktop.portal.Desktop",
        ],
        { stdio: "ignore" },
      );
      return true;
    } catch {
      return false;
    }
  },
  { message: "the file chooser portal on the bus" },
);

const portalCalls = async () =>
  (await readFile(recordFile, "utf8").catch(() => ""))
    .split("\n")
    .filter(Boolean)
    .map(JSON.parse);

async function typeText(app, text) {
  await app.driver.findElement(testId("composer-input")).sendKeys(text);
}

journey(
  "a file chosen in the desktop's file chooser is read by the program and sent whole",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    const name = 'отчёт "1".bin';
    const content = randomBytes(3 * 1024 * 1024 + 17);
    const file = path.join(folder, name);
    await writeFile(file, content);
    await writeFile(answerFile, JSON.stringify({ paths: [file] }));
    await signInAndOpen(app, group);
    await typeText(app, "Вот файл");
    const callsBefore = (await portalCalls()).length;

    await driver.findElement(testId("composer-attach")).click();
    const stored = await firstMessageWithFile(
      group,
      "the chosen file on the service",
    );
    const opened = (await portalCalls()).slice(callsBefore);
    assert.equal(opened.length, 1);
    assert.equal(opened[0].multiple, true);
    assert.match(
      opened[0].parent_window,
      /^x11:[0-9a-f]+$/,
      "the chooser belongs to the window",
    );
    assert.equal(stored.body, "Вот файл");
    assert.equal(stored.attachments[0].filename, name);
    await assertStoredWhole(group, stored.attachments[0], content);
    await eventually(
      async () =>
        (await driver
          .findElement(testId("composer-input"))
          .getAttribute("value")) === "",
      { message: "the composer emptied" },
    );
    await assertPageNeverShows(driver, folder);
  },
  needsService,
);

journey(
  "a closed chooser sends nothing, and the page can upload no file it was not given",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    await writeFile(answerFile, JSON.stringify({}));
    await signInAndOpen(app, group);
    await typeText(app, "Не отправлять");
    const callsBefore = (await portalCalls()).length;
    await driver.findElement(testId("composer-attach")).click();
    await eventually(async () => (await portalCalls()).length > callsBefore, {
      message: "the chooser asked for",
    });
    const attach = driver.findElement(testId("composer-attach"));
    await eventually(
      async () => (await attach.getAttribute("disabled")) === null,
      {
        message: "the attach button usable again",
      },
    );
    assert.equal(
      await driver.findElement(testId("composer-input")).getAttribute("value"),
      "Не отправлять",
    );

    const url = `${run.serviceOrigin}/v2/comm/v1/conversations/${group.conversationId}/attachments`;
    for (const file of ["/etc/passwd", "0".repeat(32)]) {
      const answer = await app.invoke("velk_upload_chosen_file", { url, file });
      assert.deepEqual(answer, {
        ok: false,
        error: "Ошибка загрузки файла: no file was chosen under this id",
      });
    }
    assert.deepEqual(await peerMessages(group), []);
  },
  needsService,
);

journey(
  "a chosen file's upload shows its percentage, and its cancel sends nothing and keeps the text",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    const big = path.join(folder, "big.bin");
    await writeFile(big, "");
    await truncate(big, 48 * 1024 * 1024);
    await writeFile(answerFile, JSON.stringify({ paths: [big] }));
    await signInAndOpen(app, group);
    await typeText(app, "Большой файл");
    // The user presses cancel as soon as the banner shows some of the file gone.
    const percentSeen = driver.executeAsyncScript(
      `const done = arguments[0];
       const observer = new MutationObserver(() => {
         const banner = document.querySelector('[data-testid="upload-progress"]');
         const percent = banner && Number(banner.textContent.match(/(\\d+)%/)?.[1]);
         if (!percent) return;
         observer.disconnect();
         document.querySelector('[data-testid="upload-cancel"]').click();
         done(percent);
       });
       observer.observe(document.body, { subtree: true, childList: true, characterData: true });`,
    );
    await driver.findElement(testId("composer-attach")).click();
    const percent = await percentSeen;
    assert.ok(percent > 0 && percent < 100, `cancelled at ${percent}%`);
    await eventually(
      async () =>
        (await driver.findElements(testId("upload-progress"))).length === 0,
      { message: "the banner gone" },
    );
    assert.equal(
      await driver.findElement(testId("composer-input")).getAttribute("value"),
      "Большой файл",
    );
    assert.equal(
      (await driver.findElements(testId("composer-error"))).length,
      0,
    );

    const small = path.join(folder, "small.txt");
    await writeFile(small, "small");
    await writeFile(answerFile, JSON.stringify({ paths: [small] }));
    await driver.findElement(testId("composer-attach")).click();
    const stored = await firstMessageWithFile(
      group,
      "the next chosen file on the service",
    );
    assert.equal(stored.body, "Большой файл");
    assert.deepEqual(
      stored.attachments.map((a) => a.filename),
      ["small.txt"],
    );
    assert.equal(
      (await peerMessages(group)).length,
      1,
      "the cancelled file sent nothing",
    );
  },
  needsService,
);
