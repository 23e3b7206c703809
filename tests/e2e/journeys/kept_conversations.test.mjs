// The conversations the user saw are kept between runs: a start with the service out of reach
// shows them, readable, with only the connection pill telling; a message written then waits in
// the outbox; the next start online shows them at once and the reload adds what is new without
// moving the list; sign-out removes them and their key. Media shown once is shown again from the
// webview's cache.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Key } from "selenium-webdriver";
import { By, eventually, processAlive, signIn, startApp } from "../lib/app.mjs";
import { closeMainWindowOf } from "../lib/desktop.mjs";
import {
  admin,
  groupOfTwo,
  needsService,
  postAsPeer,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const testId = (id) => By.css(`[data-testid="${id}"]`);
// Long enough for the kept conversations to be written after the last change.
const WRITE_SETTLE_MS = 2_500;

/** What the window shows: the rows of the list and the open timeline, with their places on screen. */
function screen(driver) {
  return driver.executeScript(`
    const place = (el) => Math.round(el.getBoundingClientRect().top);
    return {
      chats: [...document.querySelectorAll('.chat-row')]
        .map((row) => ({ id: row.dataset.testid, top: place(row) })),
      messages: [...document.querySelectorAll('[data-testid="message-row"]')].map((row) => ({
        text: row.querySelector('[data-testid="message-text"]')?.textContent ?? "",
        top: place(row),
        unsent: !!row.querySelector('[data-testid="message-unsent"]'),
      })),
      live: document.querySelector('[data-testid="connection-pill"]')
        ?.classList.contains('connection-pill--live') ?? false,
      errors: [...document.querySelectorAll('[data-testid$="-error"], [role="alert"]')]
        .map((el) => el.textContent).filter(Boolean),
    };`);
}

const texts = (shown) => shown.messages.map((m) => m.text);

/** Every request to the service fails as on a network that is down; the admin API stays up. */
async function takeServiceOffline() {
  for (const path of ["/v2", "/api", "/releases"])
    await admin("POST", "/admin/faults", { path, count: 100_000, close: true });
}

test(
  "kept conversations: readable offline, steady when the reload lands, gone at sign-out",
  needsService,
  async () => {
    const group = await groupOfTwo();
    for (const body of ["Первое", "Второе", "Третье"])
      await postAsPeer(group, body);
    const row = `chat-row-${group.conversationId}`;

    let app = await startApp();
    try {
      await signInAndOpen(app, group);
      await eventually(
        async () => texts(await screen(app.driver)).includes("Третье"),
        {
          message: "the group's messages",
        },
      );
      await new Promise((resolve) => setTimeout(resolve, WRITE_SETTLE_MS));
      await app.quit();

      await takeServiceOffline();
      app = await startApp();
      // The first screen with content is the kept one: no waiting for anything.
      const offline = await screen(app.driver);
      assert.ok(
        offline.chats.some((c) => c.id === row),
        "the group is listed",
      );
      assert.deepEqual(texts(offline), ["Первое", "Второе", "Третье"]);
      assert.equal(offline.live, false);
      await new Promise((resolve) => setTimeout(resolve, 1_500));
      const settled = await screen(app.driver);
      assert.deepEqual(settled.errors, [], "no error for the missing network");
      assert.deepEqual(texts(settled), texts(offline));

      await app.driver
        .findElement(testId("composer-input"))
        .sendKeys("Написано без сети", Key.ENTER);
      await eventually(
        async () =>
          (await screen(app.driver)).messages.some(
            (m) => m.text === "Написано без сети" && m.unsent,
          ),
        { timeout: 30_000, message: "the offline message waiting as unsent" },
      );
      await new Promise((resolve) => setTimeout(resolve, WRITE_SETTLE_MS));
      await app.quit();

      // Back online, with news the kept copy lacks and a list that answers slowly, so the first
      // screen is seen before the reload lands.
      await admin("DELETE", "/admin/faults");
      await postAsPeer(group, "Четвёртое");
      await admin("POST", "/admin/faults", {
        path: "/v2/comm/v1/conversations",
        delay_ms: 2_000,
      });
      app = await startApp();
      const before = await screen(app.driver);
      const confirmed = (shown) =>
        texts({ messages: shown.messages.filter((m) => !m.unsent) });
      assert.deepEqual(
        confirmed(before),
        ["Первое", "Второе", "Третье"],
        "the kept copy at once",
      );
      await eventually(
        async () => confirmed(await screen(app.driver)).includes("Четвёртое"),
        {
          timeout: 20_000,
          message: "the reload",
        },
      );
      const after = await screen(app.driver);
      assert.deepEqual(after.chats, before.chats, "the list did not move");
      assert.deepEqual(confirmed(after), [
        "Первое",
        "Второе",
        "Третье",
        "Четвёртое",
      ]);

      for (const step of ["main-menu-button", "main-menu-sign-out"])
        await (
          await app.driver.wait(
            () => app.driver.findElements(testId(step)).then((e) => e[0]),
            10_000,
          )
        ).click();
      await app.driver.wait(
        () =>
          app.driver
            .findElements(testId("signin-identifier"))
            .then((e) => e.length > 0),
        10_000,
      );
      assert.deepEqual(await app.invoke("cache_read", { names: ["start"] }), {
        ok: true,
        value: { start: null },
      });
      assert.deepEqual(
        await app.invoke("credentials_read", { name: "velk_cache_key_v1" }),
        {
          ok: true,
          value: null,
        },
      );
    } finally {
      await admin("DELETE", "/admin/faults").catch(() => {});
      await app.quit().catch(() => {});
    }
  },
);

/** Closes the window as the user does and waits until the program has ended by itself. */
async function closeAsUser(app) {
  const pid = app.programPid();
  closeMainWindowOf(pid);
  await eventually(() => !processAlive(pid), {
    timeout: 15_000,
    message: "the program to end after its window closed",
  });
  await app.quit().catch(() => {});
}

test(
  "a message that arrived just before the window closed is kept for the next start",
  needsService,
  async () => {
    const group = await groupOfTwo();
    await postAsPeer(group, "Давнее");
    let app = await startApp();
    try {
      await signInAndOpen(app, group);
      await eventually(
        async () => texts(await screen(app.driver)).includes("Давнее"),
        {
          message: "the group's message",
        },
      );
      await new Promise((resolve) => setTimeout(resolve, WRITE_SETTLE_MS));
      await postAsPeer(group, "Перед закрытием");
      await eventually(
        async () => texts(await screen(app.driver)).includes("Перед закрытием"),
        {
          message: "the new message on screen",
        },
      );
      await closeAsUser(app);

      await takeServiceOffline();
      app = await startApp();
      assert.deepEqual(texts(await screen(app.driver)), [
        "Давнее",
        "Перед закрытием",
      ]);
    } finally {
      await admin("DELETE", "/admin/faults").catch(() => {});
      await app.quit().catch(() => {});
    }
  },
);

test(
  "media already shown comes from the webview's cache in the next run, until sign-out",
  needsService,
  async () => {
    // The demo user's list and open conversation show avatars and images of the service.
    const shownMedia = (driver) =>
      driver.executeScript(
        `return [...document.querySelectorAll('img')].filter((img) => img.src.includes('/media?'))
         .map((img) => ({ src: img.src, width: img.naturalWidth, done: img.complete }));`,
      );
    let app = await startApp();
    try {
      await signIn(app, { ident: "demo", password: "demo" });
      const first = await eventually(
        async () => {
          const media = await shownMedia(app.driver);
          return media.length > 0 && media.every((m) => m.width > 0) && media;
        },
        { timeout: 20_000, message: "the media shown" },
      );
      // The webview writes its disk cache a moment after a load, not as it shows it.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      await app.quit();

      await admin("POST", "/admin/faults", {
        path: "/v2/comm/v1/attachments",
        count: 100_000,
        status: 404,
      });
      app = await startApp();
      const again = await eventually(
        async () => {
          const media = await shownMedia(app.driver);
          return media.length >= first.length && media;
        },
        { timeout: 20_000, message: "the media in the next run" },
      );
      for (const { src } of first) {
        const shown = again.find((m) => m.src === src);
        assert.ok(shown, `${src} is asked for at the same address`);
        await eventually(
          async () =>
            (await shownMedia(app.driver)).find((m) => m.src === src)?.width >
            0,
          { message: `${src} shown from the cache` },
        );
      }

      // Signing out empties that cache: signed in again, the next run's refused media stay empty.
      // (Within one page, an image already decoded may still be drawn from the page's own memory.)
      await signIn(app, { ident: "demo", password: "demo" });
      await app.quit();
      app = await startApp();
      // A refused avatar gives way to initials, so what is checked is that media were asked for
      // again and none of them is drawn.
      await eventually(
        async () =>
          (await app.driver.executeScript(
            `return performance.getEntriesByType('resource')
               .filter((entry) => entry.name.includes('/media?')).length;`,
          )) > 0,
        { timeout: 20_000, message: "the media asked for after sign-out" },
      );
      await eventually(
        async () => (await shownMedia(app.driver)).every((m) => m.done),
        { message: "the media answered after sign-out" },
      );
      assert.deepEqual(
        (await shownMedia(app.driver)).filter((m) => m.width > 0),
        [],
        "no media drawn from the cache after sign-out",
      );
    } finally {
      await admin("DELETE", "/admin/faults").catch(() => {});
      await app.quit().catch(() => {});
    }
  },
);
