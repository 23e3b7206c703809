// New messages on the desktop: a message from another member while the window is elsewhere shows
// one notification per conversation (as the notification switches say, none for a muted
// conversation), its badge and the count in the window title and on the launcher grow at once,
// clicking the notification brings the window back on that conversation, and a notification
// leaves the screen once its conversation is in view.
import assert from "node:assert/strict";
import { By, clickOnceShown, eventually, journey, signIn } from "../lib/app.mjs";
import {
  activeWindow,
  clickNotification,
  closedNotifications,
  coverScreen,
  launcherCounts,
  mainWindows,
  shownNotifications,
} from "../lib/desktop.mjs";
import {
  admin,
  call,
  groupOfTwo,
  needsService,
  PASSWORD,
  postAsPeer,
  tokenOf,
} from "./timeline_fixtures.mjs";

const testId = (id) => By.css(`[data-testid="${id}"]`);
const NEUTRAL_BODY = "Новое сообщение";

/** Another group of the same two users. */
async function anotherGroup(group, name) {
  const title = `${name} ${group.conversationId}`;
  const { id } = await admin("POST", "/admin/conversations", {
    kind: "group",
    members: [group.me, group.peer],
    title,
  });
  return { ...group, conversationId: String(id), title };
}

const headerTitle = (app) =>
  app.driver.findElement(testId("chat-header-title")).getAttribute("textContent");

async function waitUntilOpen(app, group) {
  await eventually(async () => (await headerTitle(app)) === group.title, {
    message: `${group.title} to open`,
  });
}

async function openRow(app, group) {
  await clickOnceShown(app, `chat-row-${group.conversationId}`);
  await waitUntilOpen(app, group);
}

/** The unread badge of a conversation's row; "" when it shows none. */
async function badgeOf(app, group) {
  const row = await app.driver.findElement(testId(`chat-row-${group.conversationId}`));
  const badges = await row.findElements(testId("chat-row-badge"));
  return badges.length ? badges[0].getAttribute("textContent") : "";
}

const notificationsOf = async (group) =>
  (await shownNotifications()).filter((n) => n.summary === group.title);

async function waitForNotifications(group, count) {
  return eventually(
    async () => {
      const shown = await notificationsOf(group);
      return shown.length === count && shown;
    },
    { message: `${count} notification(s) of ${group.title}` },
  );
}

async function setSwitches(app, switches) {
  await clickOnceShown(app, "main-menu-button");
  await clickOnceShown(app, "main-menu-notifications");
  for (const [id, on] of Object.entries(switches)) {
    const box = await app.driver.findElement(testId(id));
    if ((await box.isSelected()) !== on) await box.click();
  }
  await clickOnceShown(app, "notifications-done");
}

async function coverWindow(app) {
  const uncover = await coverScreen();
  await eventually(() => app.driver.executeScript("return !document.hasFocus()"), {
    message: "the page to lose the focus",
  });
  return uncover;
}

journey(
  "a message while the window is elsewhere notifies once per conversation, counts unread, and a click opens it",
  needsService,
  async (app) => {
    const group = await groupOfTwo();
    const other = await anotherGroup(group, "Другая");
    await signIn(app, { ident: group.me, password: PASSWORD });
    await openRow(app, other);
    await setSwitches(app, { "notif-desktop": true, "notif-preview": true, "notif-sound": true });
    const uncover = await coverWindow(app);
    try {
      await postAsPeer(group, "<b>Созвон</b> в 10 & позже");
      const [first] = await waitForNotifications(group, 1);
      assert.equal(first.body, "Борис: &lt;b&gt;Созвон&lt;/b&gt; в 10 &amp; позже");
      assert.equal(first.replaces_id, 0);
      assert.equal(first.app_icon, "app.velk.messenger");
      assert.deepEqual(first.actions.slice(0, 1), ["default"]);
      assert.equal(first.hints["desktop-entry"], "app.velk.messenger");
      assert.equal(first.hints["sound-name"], "message-new-instant");
      await eventually(async () => (await badgeOf(app, group)) === "1", { message: "badge 1" });
      const allTab = await app.driver.findElement(testId("folder-tab-all"));
      assert.equal(
        await allTab.findElement(testId("folder-badge")).getAttribute("textContent"),
        "1",
      );
      await eventually(() => mainWindows()[0]?.title === "(1) VELK Messenger", {
        message: "the count in the title",
      });
      assert.deepEqual((await launcherCounts()).at(-1), {
        kind: "launcher",
        app_uri: "application://app.velk.messenger.desktop",
        count: 1,
        "count-visible": true,
      });

      await postAsPeer(group, "Второе");
      const [, second] = await waitForNotifications(group, 2);
      assert.equal(second.replaces_id, first.id);
      assert.equal(second.id, first.id);
      assert.equal(second.body, "Борис: Второе");
      await eventually(async () => (await badgeOf(app, group)) === "2", { message: "badge 2" });
      await eventually(() => mainWindows()[0]?.title === "(2) VELK Messenger", {
        message: "the new count in the title",
      });

      clickNotification(second.id);
      await eventually(() => activeWindow() === mainWindows()[0]?.id, {
        message: "the window to come to the front",
      });
      await waitUntilOpen(app, group);
      assert.equal(await badgeOf(app, group), "");
      await eventually(() => mainWindows()[0]?.title === "VELK Messenger", {
        message: "the title without a count",
      });
      assert.equal((await launcherCounts()).at(-1)["count-visible"], false);
    } finally {
      uncover();
    }
  },
);

journey(
  "the switches decide what a notification says and whether it shows; a muted conversation shows none",
  needsService,
  async (app) => {
    const muted = await groupOfTwo();
    const talk = await anotherGroup(muted, "Беседа");
    const other = await anotherGroup(muted, "Другая");
    await call("PATCH", `/v2/comm/v1/conversations/${muted.conversationId}/prefs`, {
      token: await tokenOf(muted.me),
      body: { muted: true },
    });
    await signIn(app, { ident: muted.me, password: PASSWORD });
    await openRow(app, other);
    await setSwitches(app, { "notif-desktop": true, "notif-preview": false, "notif-sound": false });
    let uncover = await coverWindow(app);
    try {
      await postAsPeer(muted, "тихий чат");
      await postAsPeer(talk, "текст, которого не видно");
      // Both arrive in this order, so the muted conversation's turn has passed.
      const [hidden] = await waitForNotifications(talk, 1);
      assert.equal(hidden.body, NEUTRAL_BODY);
      assert.equal(hidden.hints["suppress-sound"], true);
      assert.equal(hidden.hints["sound-name"], undefined);
      assert.deepEqual(await notificationsOf(muted), []);
      await eventually(async () => (await badgeOf(app, muted)) === "1", {
        message: "the muted conversation's badge",
      });

      uncover();
      await setSwitches(app, { "notif-desktop": false, "notif-preview": true });
      uncover = await coverWindow(app);
      await postAsPeer(talk, "без уведомления");
      await eventually(async () => (await badgeOf(app, talk)) === "2", { message: "badge 2" });
      uncover();
      await setSwitches(app, { "notif-desktop": true });
      uncover = await coverWindow(app);
      await postAsPeer(talk, "снова видно");
      const shown = await waitForNotifications(talk, 2);
      assert.equal(shown[1].body, "Борис: снова видно");
    } finally {
      uncover();
    }
  },
);

journey(
  "a notification leaves the screen when its conversation is opened or the window comes back to it",
  needsService,
  async (app) => {
    const group = await groupOfTwo();
    const other = await anotherGroup(group, "Третья");
    await signIn(app, { ident: group.me, password: PASSWORD });
    await openRow(app, other);
    await setSwitches(app, { "notif-desktop": true });
    let uncover = await coverWindow(app);
    try {
      await postAsPeer(group, "в другом чате");
      await postAsPeer(other, "в открытом чате");
      const [inGroup] = await waitForNotifications(group, 1);
      const [inOther] = await waitForNotifications(other, 1);
      uncover();
      await eventually(() => app.driver.executeScript("return document.hasFocus()"), {
        message: "the window to have the focus again",
      });
      await eventually(async () => (await closedNotifications()).includes(inOther.id), {
        message: "the open conversation's notification to close with the window back",
      });
      assert.equal((await closedNotifications()).includes(inGroup.id), false);
      await openRow(app, group);
      await eventually(async () => (await closedNotifications()).includes(inGroup.id), {
        message: "the opened conversation's notification to close",
      });
    } finally {
      uncover();
    }
  },
);
