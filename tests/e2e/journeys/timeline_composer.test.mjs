// The message timeline and the composer, driven as a user would against the stand-in service:
// sending and receiving live, reply, edit, reaction and deletion, attachments with the carousel,
// file link and lightbox, an upload cancelled on its way, a video that plays and seeks through
// the media proxy, a refused send, an outside video card with the in-page player, and the slash
// templates.
import assert from "node:assert/strict";
import { truncate, writeFile } from "node:fs/promises";
import path from "node:path";
import { Key } from "selenium-webdriver";
import { By, eventually, journey, run, until } from "../lib/app.mjs";
import {
  admin,
  assertStoredWhole,
  aviClip,
  groupOfTwo,
  mediaFolder,
  needsService,
  pdf,
  peerMessages,
  png,
  postAsPeer,
  signInAndOpen,
  writeMedia,
} from "./timeline_fixtures.mjs";

const css = (selector) => By.css(selector);
const testId = (id) => css(`[data-testid="${id}"]`);

/** The credential store outlives a journey: a session of an earlier one is signed out first. */
async function signOutEarlierSession(driver) {
  const screen = await driver.wait(
    async () =>
      (
        await driver.findElements(
          css('[data-testid="main-screen"], form[data-testid="signin-form"]'),
        )
      )[0],
    15_000,
  );
  if ((await screen.getAttribute("data-testid")) !== "main-screen") return;
  await driver.findElement(testId("main-menu-button")).click();
  await driver.findElement(testId("main-menu-sign-out")).click();
  await driver.wait(until.elementLocated(testId("signin-form")), 15_000);
}

/** Signs in as a fresh user of a fresh two-person group and opens that group. */
async function openGroup(app) {
  const group = await groupOfTwo();
  await signOutEarlierSession(app.driver);
  await signInAndOpen(app, group);
  return group;
}

/** Texts and ids of the rows in the message list, in order. */
function rows(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="message-row"]')].map((row) => ({
       id: row.dataset.messageId,
       text: row.querySelector('[data-testid="message-text"]')?.textContent ?? "",
     }));`,
  );
}

async function rowWithText(driver, text) {
  return eventually(
    async () => {
      for (const row of await driver.findElements(testId("message-row"))) {
        const body = await row.findElements(testId("message-text"));
        if (body.length && (await body[0].getText()) === text) return row;
      }
      return null;
    },
    { message: `a message "${text}"` },
  );
}

async function typeAndSend(driver, text) {
  const field = await driver.findElement(testId("composer-input"));
  await field.sendKeys(text, Key.ENTER);
}

const textOf = (driver, element) =>
  driver.executeScript("return arguments[0].textContent", element);

/** Hovers a row and presses one of its action-bar buttons. */
async function rowAction(driver, row, action) {
  await driver.actions().move({ origin: row }).perform();
  await driver.findElement(testId(`action-${action}`)).click();
}

journey(
  "a sent message is confirmed by the service and arrives live from the other member",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    await typeAndSend(driver, "Привет из ленты");
    await eventually(
      async () =>
        (await rows(driver)).some(
          (r) => r.text === "Привет из ленты" && !r.id.startsWith("m-"),
        ),
      { message: "the service's id in place of the local one" },
    );
    const stored = await peerMessages(group);
    assert.ok(stored.some((m) => (m.body ?? m.text) === "Привет из ленты"));
    assert.equal(
      await driver.findElement(testId("composer-input")).getAttribute("value"),
      "",
    );

    await postAsPeer(group, "Получил, спасибо");
    await rowWithText(driver, "Получил, спасибо");
  },
  needsService,
);

journey(
  "reply, edit, react and delete reach the service",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    await postAsPeer(group, "Когда релиз?");
    const question = await rowWithText(driver, "Когда релиз?");

    await rowAction(driver, question, "reply");
    assert.match(
      await textOf(driver, await driver.findElement(testId("reply-banner"))),
      /Ответ для Борис/,
    );
    await typeAndSend(driver, "В пятницу");
    const answer = await rowWithText(driver, "В пятницу");
    assert.match(
      await textOf(driver, await answer.findElement(testId("message-quote"))),
      /Когда релиз\?/,
    );

    await rowAction(driver, answer, "edit");
    const field = await driver.findElement(testId("composer-input"));
    await field.click();
    await driver
      .actions()
      .keyDown(Key.CONTROL)
      .sendKeys("a")
      .keyUp(Key.CONTROL)
      .perform();
    await field.sendKeys("В субботу", Key.ENTER);
    await rowWithText(driver, "В субботу");

    await rowAction(driver, question, "like");
    assert.equal(
      await question.findElement(testId("reaction-chip")).getText(),
      "👍 1",
    );

    await eventually(
      async () => {
        const stored = await peerMessages(group);
        const reply = stored.find((m) => m.body === "В субботу");
        const liked = stored.find((m) => m.body === "Когда релиз?");
        return (
          reply?.reply_text === "Когда релиз?" &&
          liked?.reactions?.[0]?.count === 1
        );
      },
      { message: "the reply, the edit and the reaction stored" },
    );

    await rowAction(driver, await rowWithText(driver, "В субботу"), "delete");
    assert.ok(!(await rows(driver)).some((r) => r.text === "В субботу"));
    await eventually(
      async () =>
        !(await peerMessages(group)).some((m) => m.body === "В субботу"),
      {
        message: "the deletion stored",
      },
    );
  },
  needsService,
);

journey(
  "three images and a document show as a carousel, a file link and the lightbox",
  async (app) => {
    const { driver } = app;
    await openGroup(app);
    const dir = await mediaFolder();
    const files = [
      await writeMedia(dir, "red.png", png(320, 200, [220, 38, 38])),
      await writeMedia(dir, "green.png", png(200, 320, [22, 163, 74])),
      await writeMedia(dir, "blue.png", png(240, 240, [37, 99, 235])),
      await writeMedia(dir, "report.pdf", pdf("Quarterly report")),
    ];
    await driver
      .findElement(testId("composer-input"))
      .sendKeys("Материалы встречи");
    await driver
      .findElement(testId("composer-file-input"))
      .sendKeys(files.join("\n"));

    const message = await rowWithText(driver, "Материалы встречи");
    await eventually(
      async () =>
        !(await message.getAttribute("data-message-id")).startsWith("m-"),
      {
        message: "the attachment message confirmed",
      },
    );
    assert.equal(
      await message.findElement(testId("carousel-badge")).getText(),
      "1 / 3",
    );
    const link = await message.findElement(testId("attachment-file"));
    assert.match(await link.getText(), /^report\.pdf \(1 КБ\)$/);
    // The file is saved by the host (journeys/downloads), never opened in the window.
    assert.equal(await link.getAttribute("href"), null);

    await message.findElement(testId("carousel-next")).click();
    assert.equal(
      await message.findElement(testId("carousel-badge")).getText(),
      "2 / 3",
    );
    const image = await driver.wait(
      async () => (await message.findElements(testId("carousel-image")))[0],
      10_000,
    );
    await eventually(
      () =>
        driver.executeScript("return arguments[0].naturalWidth === 200", image),
      {
        message: "the second image loaded through the media proxy",
      },
    );
    await image.click();
    const lightbox = await driver.findElement(testId("lightbox-image"));
    assert.equal(
      await lightbox.getAttribute("src"),
      await image.getAttribute("src"),
    );
    // A click beside the picture closes the lightbox.
    const layer = await driver.findElement(testId("lightbox"));
    const { height } = await layer.getRect();
    await driver
      .actions()
      .move({ origin: layer, x: 0, y: -Math.floor(height / 2) + 5 })
      .click()
      .perform();
    assert.equal((await driver.findElements(testId("lightbox"))).length, 0);
  },
  needsService,
);

journey(
  "a file of several pieces reaches the service byte for byte, and only the page may post one",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    const bytes = Buffer.alloc(2_500_000);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919) % 251;
    const file = await writeMedia(await mediaFolder(), "pieces.bin", bytes);
    await driver.findElement(testId("composer-input")).sendKeys("Три куска");
    await driver.findElement(testId("composer-file-input")).sendKeys(file);

    const sent = await eventually(
      async () =>
        (await peerMessages(group)).find((m) => m.body === "Три куска"),
      { message: "the message with the file stored" },
    );
    await assertStoredWhole(group, sent.attachments[0], bytes);

    const refused = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       fetch("/__host/upload?id=x&offset=0", { method: "POST", body: new Uint8Array(3) })
         .then((answer) => answer.text().then((text) => done([answer.status, text])));`,
    );
    assert.deepEqual(refused, [
      403,
      "host commands are not available to this page",
    ]);
  },
  needsService,
);

journey(
  "an upload cancelled while its pieces are on their way settles, and the next one goes through",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    const big = path.join(await mediaFolder(), "big.bin");
    await writeFile(big, "");
    await truncate(big, 48 * 1024 * 1024);
    const small = await writeMedia(await mediaFolder(), "small.bin", Buffer.from("small"));
    await driver.executeScript(`const input = document.createElement("input");
      input.type = "file"; input.multiple = true; input.id = "journey-files";
      document.body.append(input);`);
    await driver.findElement(By.id("journey-files")).sendKeys(`${big}\n${small}`);
    // The big file is cancelled once all of it is with the host, while the host holds a piece's
    // request until the service answers; then the small one is sent.
    const outcome = await driver.executeAsyncScript(
      `const [url, done] = arguments;
       const [big, small] = document.getElementById("journey-files").files;
       const host = window.__VELK_HOST__;
       const params = (file) => ({ url, filename: file.name, mime_type: "application/octet-stream",
                                   size: String(file.size) });
       const controller = new AbortController();
       const progress = host.channel(({ sent, total }) => sent === total && controller.abort());
       host.upload({ ...params(big), progress: String(progress) }, big, controller.signal)
         .then(() => "finished", (error) => String(error))
         .then((cancelled) => host.upload(params(small), small)
           .then((answer) => done({ cancelled, status: answer.status }),
                 (error) => done({ cancelled, error: String(error) })));`,
      `${run.serviceOrigin}/v2/comm/v1/conversations/${group.conversationId}/attachments`,
    );
    assert.deepEqual(outcome, { cancelled: "cancelled", status: 201 });
  },
  needsService,
);

journey(
  "an attached video plays and seeks through the media proxy",
  async (app) => {
    const { driver } = app;
    await openGroup(app);
    const clip = await writeMedia(
      await mediaFolder(),
      "clip.avi",
      aviClip(64, 48, 4),
    );
    await driver.findElement(testId("composer-file-input")).sendKeys(clip);
    // The service's answer gives the message its id; the player is the same element before and after.
    await eventually(
      async () =>
        (await rows(driver)).some((r) => r.id && !r.id.startsWith("m-")),
      { message: "the video message confirmed" },
    );
    const video = await driver.wait(
      async () => (await driver.findElements(testId("attachment-video")))[0],
      15_000,
    );
    assert.match(
      await video.getAttribute("src"),
      /^http:\/\/127\.0\.0\.1:\d+\/media\?url=.*#t=0\.1$/,
    );
    const state = await driver.executeAsyncScript(
      `const [video, done] = arguments;
       const seek = () => {
         video.addEventListener("seeked", () => done({ time: video.currentTime, duration: video.duration }), { once: true });
         video.currentTime = 3;
       };
       if (video.readyState >= 1) seek();
       else video.addEventListener("loadedmetadata", seek, { once: true });`,
      video,
    );
    assert.equal(state.duration, 4);
    assert.equal(state.time, 3);
  },
  needsService,
);

journey(
  "a send the service refuses stays in the list with the reason shown",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    await admin("POST", "/admin/faults", {
      path: `/v2/comm/v1/conversations/${group.conversationId}/messages`,
      status: 500,
    });
    await typeAndSend(driver, "Это не дойдёт");
    const error = await driver.wait(
      async () => (await driver.findElements(testId("composer-error")))[0],
      10_000,
    );
    assert.equal(await error.getText(), "Не отправлено: Injected fault");
    const row = await rowWithText(driver, "Это не дойдёт");
    assert.match(await row.getAttribute("data-message-id"), /^m-\d+$/);
  },
  needsService,
);

journey(
  "a YouTube link shows its card and plays in the in-page player",
  async (app) => {
    const { driver } = app;
    await openGroup(app);
    await typeAndSend(driver, "Смотрите https://youtu.be/dQw4w9WgXcQ");
    const card = await driver.wait(
      async () => (await driver.findElements(testId("video-card")))[0],
      10_000,
    );
    assert.match(await card.getText(), /YOUTUBE/i);
    await card.click();
    const frame = await driver.findElement(testId("video-player-frame"));
    assert.equal(
      await frame.getAttribute("src"),
      "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&playsinline=1",
    );
    assert.equal(
      await frame.getAttribute("allow"),
      "encrypted-media; fullscreen; picture-in-picture",
    );
    await driver.findElement(testId("video-player-close")).click();
    assert.equal((await driver.findElements(testId("video-player"))).length, 0);
  },
  needsService,
);

journey(
  "a slash template fills the composer and is sent",
  async (app) => {
    const { driver } = app;
    const group = await openGroup(app);
    await driver.findElement(testId("composer-input")).sendKeys("/с");
    const entries = await driver.findElements(testId("slash-entry"));
    const commands = await Promise.all(
      entries.map(async (e) => (await e.getText()).split(" — ")[0]),
    );
    assert.deepEqual(commands, ["/созвон", "/статус"]);
    await entries[0].click();
    const text = "Давайте созвонимся, скидываю ссылку на встречу:";
    assert.equal(
      await driver.findElement(testId("composer-input")).getAttribute("value"),
      text,
    );
    await driver.findElement(testId("composer-send")).click();
    await eventually(
      async () => (await peerMessages(group)).some((m) => m.body === text),
      {
        message: "the template's text stored",
      },
    );
  },
  needsService,
);
