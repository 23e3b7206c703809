// Folders, groups and channels, contacts, devices, the information panel, topics, forwarding and
// the thread summary, driven through the real program against the stand-in service.
import assert from "node:assert/strict";
import { Key } from "selenium-webdriver";
import { By, eventually, journey, run, signIn, until } from "../lib/app.mjs";

const DEMO = { ident: "demo", password: process.env.VELK_E2E_DEMO_PASSWORD ?? "demo" };
const skip = run.serviceOrigin ? false : "the stand-in service is not part of this run";
const unique = (label) => `${label} ${Date.now().toString(36)}`;

const ROW = '[role="listitem"][data-testid^="chat-row-"]';
const FOLDER_TAB = '[role="tab"][data-testid^="folder-tab-"]';
const css = (testId) => By.css(`[data-testid="${testId}"]`);

// Service side: the stand-in's REST interface, to look up what the journeys work on.

async function serviceCall(method, path, token, body) {
  const answer = await fetch(`${run.serviceOrigin}${path}`, {
    method,
    headers: {
      "Content-Type": "application/json",
      "User-Agent": "E2E harness",
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.ok(answer.ok, `${method} ${path} answered ${answer.status}`);
  const text = await answer.text();
  return text ? JSON.parse(text) : {};
}

/** Signs in over REST under a user agent of its own, which the service lists as a device. */
async function signInElsewhere(deviceName = "E2E harness") {
  const answer = await fetch(`${run.serviceOrigin}/api/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "User-Agent": deviceName },
    body: JSON.stringify({ email: DEMO.ident, password: DEMO.password }),
  });
  assert.equal(answer.status, 200, "signing in elsewhere");
  return (await answer.json()).token;
}

/** A direct conversation of the demo user that holds messages. */
async function directConversationWithMessages(token) {
  const list = await serviceCall("GET", "/v2/comm/v1/conversations", token);
  const found = (list.items ?? list.conversations ?? list).find(
    (c) => (c.kind ?? "direct") === "direct" && c.last_body,
  );
  assert.ok(found, "the demo data holds a direct conversation with messages");
  return found;
}

// Window side.

async function find(app, testId, timeout = 10_000) {
  return app.driver.wait(until.elementLocated(css(testId)), timeout, `${testId} to show`);
}

async function gone(app, testId) {
  await eventually(async () => (await app.driver.findElements(css(testId))).length === 0, {
    message: `${testId} to go`,
  });
}

/** The elements matching the selector whose text contains `text`, looked up in the page at once. */
async function allWithText(app, selector, text) {
  return app.driver.executeScript(
    "return [...document.querySelectorAll(arguments[0])].filter((e) => e.textContent.includes(arguments[1]))",
    selector,
    text,
  );
}

async function withText(app, selector, text) {
  // An element that re-renders while it is being handed over is simply looked up again.
  const first = () =>
    allWithText(app, selector, text).then(
      (found) => found[0],
      () => null,
    );
  return eventually(first, {
    message: `${selector} with "${text}"`,
  });
}

async function noneWithText(app, selector, text) {
  const count = () =>
    app.driver.executeScript(
      "return [...document.querySelectorAll(arguments[0])].filter((e) => e.textContent.includes(arguments[1])).length",
      selector,
      text,
    );
  await eventually(async () => (await count()) === 0, {
    message: `no ${selector} with "${text}"`,
  });
}

/**
 * A right-click at the element's centre. WebKitWebDriver's context click ends with a left-button
 * mouseup and click, which the main screen takes as a click that closes every menu, so the
 * context-menu event is dispatched the way the webview would send it.
 */
async function rightClick(app, element) {
  await app.driver.executeScript(
    `const target = arguments[0];
     target.scrollIntoView({ block: "nearest" });
     const box = target.getBoundingClientRect();
     target.dispatchEvent(new MouseEvent("contextmenu", {
       bubbles: true, cancelable: true, button: 2, buttons: 2,
       clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));`,
    element,
  );
}

/** Clicks an element after scrolling it into view (folder tabs may sit beyond the strip's edge). */
async function clickElement(app, element) {
  await app.driver.executeScript(
    'arguments[0].scrollIntoView({ block: "nearest", inline: "nearest" })',
    element,
  );
  await element.click();
}

async function click(app, testId) {
  await clickElement(app, await find(app, testId));
}

async function type(app, testId, text) {
  const field = await find(app, testId);
  await field.clear();
  await field.sendKeys(text);
}

/** Signs in as the demo user, whoever an earlier journey left signed in. */
async function signInDemo(app) {
  await signIn(app, DEMO);
  await eventually(async () => (await app.driver.findElements(By.css(ROW))).length > 1, {
    message: "the conversation list to load",
  });
}

const row = (app, title) => withText(app, ROW, title);

async function hasFocus(app, testId) {
  await eventually(
    async () =>
      (await app.driver.executeScript("return document.activeElement?.dataset.testid")) === testId,
    { message: `${testId} to take the focus` },
  );
}

async function openMainMenuEntry(app, entry) {
  await click(app, "main-menu-button");
  await click(app, `main-menu-${entry}`);
}

/** Right-clicks a conversation row and picks a menu entry, checking its label first. */
async function conversationMenu(app, rowElement, entry, label) {
  await rightClick(app, rowElement);
  const item = await find(app, `conversation-menu-${entry}`);
  if (label) assert.equal(await item.getText(), label);
  await item.click();
  await gone(app, "conversation-menu");
}

/** Waits until the reloaded list shows a conversation-menu entry with the given label. */
async function menuEntryBecomes(app, rowElement, entry, label) {
  await eventually(
    async () => {
      await rightClick(app, await rowElement());
      const text = await (await find(app, `conversation-menu-${entry}`)).getText();
      await app.driver.executeScript(
        "document.querySelector('[data-testid=\"main-screen\"]').click()",
      );
      await gone(app, "conversation-menu");
      return text === label;
    },
    { message: `the menu entry to read ${label}` },
  );
}

async function createGroup(app, title, kind) {
  await openMainMenuEntry(app, "new-group");
  await type(app, "create-group-title", title);
  await click(app, `create-group-kind-${kind}`);
  await click(app, "create-group-visibility-private");
  await click(app, "create-group-submit");
  await gone(app, "create-group-dialog");
  return row(app, title);
}

journey("folders: create, fill, mute, rename and delete", { skip }, async (app) => {
  const direct = await directConversationWithMessages(await signInElsewhere());
  await signInDemo(app);
  const chatRow = () => find(app, `chat-row-${direct.id}`);

  const name = unique("Папка");
  await click(app, "folder-tab-add");
  await type(app, "new-folder-name", name);
  await click(app, "new-folder-submit");
  await gone(app, "new-folder-dialog");
  const tab = await withText(app, FOLDER_TAB, name);
  const folderId = (await tab.getAttribute("data-testid")).replace("folder-tab-", "");

  await conversationMenu(app, await chatRow(), `folder-${folderId}`, `В папку «${name}»`);
  await clickElement(app, tab);
  await chatRow();

  await conversationMenu(app, await chatRow(), "mute", "Отключить уведомления");
  await menuEntryBecomes(app, chatRow, "mute", "Включить уведомления");
  await conversationMenu(app, await chatRow(), "mute", "Включить уведомления");

  await rightClick(app, await withText(app, FOLDER_TAB, name));
  await click(app, "folder-menu-mute");
  await (await withText(app, FOLDER_TAB, name)).findElement(css("folder-muted-mark"));

  await conversationMenu(app, await chatRow(), `folder-${folderId}`, `Убрать из «${name}»`);
  await gone(app, `chat-row-${direct.id}`);

  const renamed = unique("Переименована");
  await rightClick(app, await withText(app, FOLDER_TAB, name));
  await click(app, "folder-menu-rename");
  assert.equal(await (await find(app, "rename-folder-name")).getProperty("value"), name);
  await hasFocus(app, "rename-folder-name");
  await type(app, "rename-folder-name", renamed);
  await click(app, "rename-folder-submit");
  await gone(app, "rename-folder-dialog");
  const renamedTab = await withText(app, FOLDER_TAB, renamed);
  assert.equal(await renamedTab.getAttribute("aria-selected"), "true");

  await rightClick(app, renamedTab);
  await click(app, "folder-menu-delete");
  await noneWithText(app, FOLDER_TAB, renamed);
  assert.equal(await (await find(app, "folder-tab-all")).getAttribute("aria-selected"), "true");
});

journey("groups: create, join from the catalogue, leave and delete", { skip }, async (app) => {
  await signInDemo(app);
  const group = unique("Группа");
  const channel = unique("Канал");
  await createGroup(app, group, "group");
  await createGroup(app, channel, "channel");

  await openMainMenuEntry(app, "catalogue");
  const card = await withText(app, '[data-testid="catalogue-card"]', "Вступить");
  const joined = (await card.findElement(By.css(".manage-card__title")).getText()).trim();
  await card.findElement(css("catalogue-join")).click();
  await gone(app, "catalogue-dialog");

  await conversationMenu(app, await row(app, joined), "leave", "Выйти из группы");
  await noneWithText(app, ROW, joined);
  await conversationMenu(app, await row(app, channel), "delete", "Удалить группу");
  await noneWithText(app, ROW, channel);
  await conversationMenu(app, await row(app, group), "delete", "Удалить группу");
  await noneWithText(app, ROW, group);
});

journey("contacts and devices: find a user, disconnect another device", { skip }, async (app) => {
  const tablet = unique("E2E tablet");
  await signInElsewhere(tablet);
  await signInDemo(app);

  await click(app, "find-contact-button");
  await type(app, "find-contact-query", `alice${Key.ENTER}`);
  await withText(app, '[data-testid="contact-card"]', "@alice");
  await click(app, "find-contact-dialog-close");

  await openMainMenuEntry(app, "devices");
  const card = await withText(app, '[data-testid="device-card"]', tablet);
  await card.findElement(css("device-revoke")).click();
  await noneWithText(app, '[data-testid="device-card"]', tablet);
});

journey(
  "a group's panel: settings, invitation, topic, forward into it, summary",
  { skip },
  async (app) => {
    const direct = await directConversationWithMessages(await signInElsewhere());
    await signInDemo(app);
    const group = unique("Команда");
    await (await createGroup(app, group, "group")).click();
    await click(app, "info-button");
    await find(app, "info-panel");

    // Settings: the saved description comes back from the service on the reload that follows.
    const description = unique("Описание");
    await type(app, "settings-description", description);
    const topicsSwitch = await find(app, "settings-topics");
    if (!(await topicsSwitch.isSelected())) await topicsSwitch.click();
    await click(app, "settings-save");
    await withText(app, '[data-testid="info-card"]', description);
    assert.equal(await (await find(app, "settings-description")).getProperty("value"), description);
    assert.equal(await (await find(app, "settings-topics")).isSelected(), true);

    await click(app, "info-invite");
    const link = await (await find(app, "info-invite-url")).getProperty("value");
    assert.match(link, /^https?:\/\//);
    assert.equal(
      await (await find(app, "info-notice")).getText(),
      "Ссылка-приглашение создана и скопирована",
    );
    // What the system clipboard holds, pasted by the keyboard into the topic's title field.
    const titleField = await find(app, "info-topic-title");
    await titleField.clear();
    await titleField.sendKeys(Key.chord(Key.CONTROL, "v"));
    assert.equal(await titleField.getProperty("value"), link);

    // The chosen icon has room in its narrow box.
    const icon = await app.driver.executeScript(
      `const select = document.querySelector('[data-testid="info-topic-icon"]');
       const style = getComputedStyle(select);
       const probe = document.createElement("span");
       probe.style.font = style.font;
       probe.textContent = select.value;
       document.body.append(probe);
       const emoji = probe.getBoundingClientRect().width;
       probe.remove();
       return { emoji, appearance: style.webkitAppearance,
         box: select.parentElement.getBoundingClientRect().width,
         room: select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) };`,
    );
    assert.equal(icon.box, 54);
    assert.equal(icon.appearance, "none");
    assert.ok(icon.room >= icon.emoji, `${icon.emoji} px of emoji in ${icon.room} px`);

    const topic = unique("Релизы");
    await type(app, "info-topic-title", topic);
    await click(app, "info-topic-create");
    await withText(app, '[data-testid="topic-tab"]', topic);

    // Forward the direct conversation's first message into the new topic.
    await (await find(app, `chat-row-${direct.id}`)).click();
    await find(app, "message-text", 15_000);
    // The newest message: only the rows near the view are in the page, and those above it may
    // leave as the rows settle.
    const message = await app.driver.findElement(
      By.xpath('(//*[@data-testid="message-row"][.//*[@data-testid="message-text"]])[last()]'),
    );
    const text = (await message.findElement(css("message-text")).getText()).split("\n")[0];
    // "Копировать текст" puts the message's text on the system clipboard.
    await rightClick(app, message);
    await click(app, "menu-copy");
    const composer = await find(app, "composer-input");
    await composer.click();
    await composer.sendKeys(Key.chord(Key.CONTROL, "v"));
    // The clipboard holds the text as written, with its formatting marks.
    const pasted = await composer.getProperty("value");
    assert.ok(pasted.replace(/[*_~`]/g, "").includes(text), `pasted ${JSON.stringify(pasted)}`);
    await composer.clear();

    await rightClick(app, message);
    await click(app, "menu-forward");
    await (await withText(app, '[data-testid="forward-target"] option', group)).click();
    await (await withText(app, '[data-testid="forward-topic"] option', topic)).click();
    await click(app, "forward-submit");
    await gone(app, "forward-dialog");

    await (await row(app, group)).click();
    await (await withText(app, '[data-testid="topic-tab"]', topic)).click();
    await withText(app, '[data-testid="message-row"]', text);

    await click(app, "summary-button");
    assert.match(
      await (await find(app, "summary-counts")).getText(),
      /^Сообщений: [1-9]\d* • Участников: \d+ • Вложений: \d+$/,
    );
    await click(app, "summary-dialog-close");
    await gone(app, "summary-dialog");
  },
);
