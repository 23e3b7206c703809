// Sends the service holds up: a message whose first attempt outlives its timeout keeps the program
// running long after the late answer and is stored once, not once per attempt; an upload or a
// download whose answer comes after the page was reloaded leaves the reloaded page unharmed.
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { By, eventually, journey, processAlive, run } from "../lib/app.mjs";
import {
  admin,
  groupOfTwo,
  needsService,
  peerMessages,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const needs = { ...needsService, timeout: 150_000 };

const testId = (id) => By.css(`[data-testid="${id}"]`);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openGroup(app) {
  const group = await groupOfTwo();
  await signInAndOpen(app, group);
  return group;
}

const shownTexts = (driver) =>
  driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="message-row"] [data-testid="message-text"]')]
       .map((node) => node.textContent);`,
  );

journey(
  "a send held up past its timeout leaves the program running and one stored message",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    const pid = app.programPid();
    assert.ok(pid, "the program's process");

    // The service holds the next request on the messages path 25 s, past the 20 s attempt timeout.
    const conversation = encodeURIComponent(group.conversationId);
    const messagesPath = `/v2/comm/v1/conversations/${conversation}/messages`;
    await admin("POST", "/admin/faults", { path: messagesPath, count: 1, delay_ms: 25_000 });
    const text = "Медленная отправка";
    await driver.findElement(testId("composer-input")).sendKeys(text, Key.ENTER);

    // Long past the late answer, the second attempt's answer and the webview's idle clean-ups.
    for (let waited = 0; waited < 60_000; waited += 5_000) {
      await sleep(5_000);
      assert.ok(processAlive(pid), `the program ended ${waited / 1000 + 5} s after the send`);
    }

    const stored = (await peerMessages(group)).filter((m) => (m.body ?? m.text) === text);
    assert.equal(stored.length, 1, "the service stored the message once");
    await eventually(async () => (await shownTexts(driver)).includes(text), {
      message: "the message in the timeline",
    });
    const shown = (await shownTexts(driver)).filter((t) => t === text);
    assert.equal(shown.length, 1, "the timeline shows the message once");
  },
  needs,
);

const attachmentsUrl = (group) =>
  `${run.serviceOrigin}/v2/comm/v1/conversations/${encodeURIComponent(group.conversationId)}/attachments`;

// Uploads `size` zero bytes through the page's bridge: the service's answer, or {error}.
const uploadFile = (driver, url, name, size) =>
  driver.executeAsyncScript(
    `const [url, name, size, done] = arguments;
     const params = { url, filename: name, mime_type: "application/octet-stream", size: String(size) };
     window.__VELK_HOST__.upload(params, new Blob([new Uint8Array(size)])).then(
       (answer) => done(answer),
       (error) => done({ error: String(error) }));`,
    url,
    name,
    size,
  );

async function reloadPage(driver) {
  await driver.navigate().refresh();
  await driver.wait(() => driver.executeScript("return Boolean(window.__VELK_HOST__)"), 15_000);
}

journey(
  "an upload answered after a reload of the page leaves the reloaded page's uploads unharmed",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    const pid = app.programPid();
    const url = attachmentsUrl(group);
    await admin("POST", "/admin/faults", {
      path: new URL(url).pathname,
      count: 1,
      delay_ms: 12_000,
    });

    // The first page's upload is left waiting for the service's answer while the page reloads.
    const started = Date.now();
    await driver.executeScript(
      `window.__VELK_HOST__.upload({ url: arguments[0], filename: "before.bin",
         mime_type: "application/octet-stream", size: "3" }, new Blob(["abc"])).catch(() => {});`,
      url,
    );
    await sleep(1_500);
    await reloadPage(driver);
    const after = await uploadFile(driver, url, "after.bin", 3);
    assert.equal(after.status, 201, `the reloaded page's upload: ${after.error}`);

    // The first upload's answer comes to a page that is gone.
    await sleep(Math.max(0, started + 14_000 - Date.now()));
    assert.ok(processAlive(pid), "the program after the late answer");
    const again = await uploadFile(driver, url, "again.bin", 3);
    assert.equal(again.status, 201, `an upload after the late answer: ${again.error}`);
  },
  needs,
);

journey(
  "a download going on across a reload of the page sends nothing to the reloaded page",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    const uploaded = await uploadFile(driver, attachmentsUrl(group), "big.bin", 300_000);
    const file = `/v2/comm/v1/attachments/${JSON.parse(uploaded.body).id}`;
    await admin("POST", "/admin/faults", { path: file, count: 1, delay_ms: 5_000 });

    // The first page's download reports its progress on that page's channel.
    await driver.executeScript(
      `const host = window.__VELK_HOST__;
       host.invoke("velk_download_file", { url: arguments[0], filename: "big.bin",
         onProgress: host.channel(() => {}) }).catch(() => {});`,
      run.serviceOrigin + file,
    );
    const started = Date.now();
    await sleep(1_000);
    await reloadPage(driver);
    await driver.executeScript(
      `window.__heard = [];
       window.__VELK_HOST__.channel((message) => window.__heard.push(message));`,
    );

    await sleep(Math.max(0, started + 9_000 - Date.now()));
    assert.deepEqual(await driver.executeScript("return window.__heard"), []);
  },
  needs,
);
