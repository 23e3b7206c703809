// Sending and receiving when the service or the network misbehaves: a refused message and a draft
// are kept through a restart and the message is retried once, a send whose answer was lost is
// confirmed by the live stream, a dropped event stream heals and catches up by itself, and a
// stalled release endpoint holds up nothing.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Key } from "selenium-webdriver";
import { By, eventually, journey, signIn, startApp } from "../lib/app.mjs";
import {
  PASSWORD,
  admin,
  groupOfTwo,
  needsService,
  openGroupFromList,
  peerMessages,
  postAsPeer,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const testId = (id) => By.css(`[data-testid="${id}"]`);

/** Each row of the message list: id, text and whether it is marked unsent. */
function rows(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="message-row"]')].map((row) => ({
       id: row.dataset.messageId,
       text: row.querySelector('[data-testid="message-text"]')?.textContent ?? "",
       unsent: !!row.querySelector('[data-testid="message-unsent"]'),
     }));`,
  );
}

const rowsWithText = async (driver, text) =>
  (await rows(driver)).filter((r) => r.text === text);

async function storedCopies(group, text) {
  return (await peerMessages(group)).filter((m) => (m.body ?? m.text) === text)
    .length;
}

const pillIsLive = async (driver) =>
  (
    await driver.findElement(testId("connection-pill")).getAttribute("class")
  ).includes("--live");

test(
  "a send refused with 500 stays as failed through a restart, and Повторить sends it once; the draft stays too",
  needsService,
  async () => {
    const text = "Не потеряется";
    const group = await groupOfTwo();
    let app = await startApp();
    try {
      await signInAndOpen(app, group);
      await admin("POST", "/admin/faults", {
        path: `/v2/comm/v1/conversations/${group.conversationId}/messages`,
        status: 500,
      });
      await app.driver
        .findElement(testId("composer-input"))
        .sendKeys(text, Key.ENTER);
      await eventually(
        async () => (await rowsWithText(app.driver, text))[0]?.unsent,
        {
          message: "the message marked unsent",
        },
      );
      // Typed and never sent: the conversation's draft.
      await app.driver
        .findElement(testId("composer-input"))
        .sendKeys("Допишу потом");

      await app.quit();
      app = await startApp();
      await openGroupFromList(app, group);
      assert.equal(
        await app.driver
          .findElement(testId("composer-input"))
          .getAttribute("value"),
        "Допишу потом",
      );
      const [kept] = await eventually(() => rowsWithText(app.driver, text), {
        timeout: 15_000,
        message: "the unsent message after the restart",
      });
      assert.ok(kept.unsent, "still marked unsent");
      assert.match(kept.id, /^m-\d+$/);
      assert.equal(await storedCopies(group, text), 0);

      await app.driver.findElement(testId("message-retry")).click();
      await eventually(
        async () => {
          const shown = await rowsWithText(app.driver, text);
          return (
            shown.length === 1 &&
            !shown[0].unsent &&
            !shown[0].id.startsWith("m-")
          );
        },
        { message: "the message confirmed under the service's id, shown once" },
      );
      assert.equal(await storedCopies(group, text), 1);
    } finally {
      await app.quit().catch(() => {});
    }
  },
);

journey(
  "a failed send that the service stored after all is confirmed when it arrives live, shown once",
  async (app) => {
    const { driver } = app;
    const text = "Ответ потерялся";
    const group = await groupOfTwo();
    await signInAndOpen(app, group);
    await eventually(() => pillIsLive(driver), { message: "the stream open" });
    await admin("POST", "/admin/faults", {
      path: `/v2/comm/v1/conversations/${group.conversationId}/messages`,
      status: 500,
    });
    await driver
      .findElement(testId("composer-input"))
      .sendKeys(text, Key.ENTER);
    await eventually(
      async () => (await rowsWithText(driver, text))[0]?.unsent,
      {
        message: "the message marked unsent",
      },
    );

    // The service stores it as if the first attempt had gone through and only its answer was lost.
    await admin(
      "POST",
      `/admin/conversations/${group.conversationId}/messages`,
      {
        sender: group.me,
        body: text,
      },
    );
    await eventually(
      async () => {
        const shown = await rowsWithText(driver, text);
        return (
          shown.length === 1 &&
          !shown[0].unsent &&
          !shown[0].id.startsWith("m-")
        );
      },
      { message: "one confirmed copy" },
    );
    assert.equal(await storedCopies(group, text), 1);
  },
  needsService,
);

journey(
  "a dropped event stream comes back and shows what was posted meanwhile, untouched",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    await signInAndOpen(app, group);
    await eventually(() => pillIsLive(driver), { message: "the stream open" });

    // The first two attempts to reconnect are refused, so the message below misses the stream.
    await admin("POST", "/admin/faults", {
      path: "/v2/comm/ws",
      status: 503,
      count: 2,
    });
    await admin("POST", "/admin/ws/close");
    await eventually(async () => !(await pillIsLive(driver)), {
      message: "the pill showing the drop",
    });
    await postAsPeer(group, "Пока связи не было");

    await eventually(
      async () =>
        (await rowsWithText(driver, "Пока связи не было")).length === 1,
      {
        timeout: 30_000,
        message: "the missed message after the stream came back",
      },
    );
    assert.ok(await pillIsLive(driver), "the pill shows the stream open again");

    await postAsPeer(group, "Снова вживую");
    await eventually(
      async () => (await rowsWithText(driver, "Снова вживую")).length === 1,
      {
        message: "a live message on the healed stream",
      },
    );
  },
  needsService,
);

journey(
  "a stalled release endpoint does not hold up the conversation list",
  async (app) => {
    const group = await groupOfTwo();
    await admin("POST", "/admin/faults", {
      path: "/releases/",
      delay_ms: 60_000,
      count: 20,
    });
    try {
      await signIn(app, { ident: group.me, password: PASSWORD });
      // Well inside the stall: the list cannot have waited for the release files.
      await eventually(
        async () =>
          (
            await app.driver.findElements(
              testId(`chat-row-${group.conversationId}`),
            )
          ).length > 0,
        {
          timeout: 20_000,
          message: "the conversation list while the release files stall",
        },
      );
    } finally {
      await admin("DELETE", "/admin/faults");
    }
  },
  needsService,
);
