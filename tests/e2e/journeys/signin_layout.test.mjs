// Sign-in, the main layout and its navigation, the settings dialogs, the theme, the silent
// re-sign-in after the token stops working, sign-out and the guest preview.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, eventually, journey, run, startApp, until } from "../lib/app.mjs";

const DEMO = {
  ident: "demo",
  password: process.env.VELK_E2E_DEMO_PASSWORD ?? "demo",
};
const skip = run.serviceOrigin ? false : "the stand-in service is not part of this run";

const ROW = '[role="listitem"][data-testid^="chat-row-"]';
const css = (testId) => By.css(`[data-testid="${testId}"]`);

async function find(app, testId, timeout = 15_000) {
  return app.driver.wait(until.elementLocated(css(testId)), timeout, `${testId} to show`);
}

async function click(app, testId) {
  await (await find(app, testId)).click();
}

async function gone(app, testId) {
  await eventually(async () => (await app.driver.findElements(css(testId))).length === 0, {
    message: `${testId} to go`,
  });
}

/** An element's text as the page holds it. */
async function text(app, testId) {
  return (await find(app, testId)).getAttribute("textContent");
}

/** The titles of the listed rows, read in one step so a re-render cannot interleave. */
async function rowTitles(app) {
  return app.driver.executeScript(
    `return [...document.querySelectorAll(arguments[0])].map((row) =>
       row.querySelector(".chat-row__title").textContent)`,
    ROW,
  );
}

/** The first screen, signed out: a session left by an earlier journey is signed out first. */
async function signedOutStart(app) {
  const screen = await eventually(
    async () => {
      if ((await app.driver.findElements(css("signin-screen"))).length) return "signin";
      if ((await app.driver.findElements(css("main-screen"))).length) return "main";
      return null;
    },
    { timeout: 20_000, message: "the first screen" },
  );
  if (screen === "main") {
    await click(app, "main-menu-button");
    await click(app, "main-menu-sign-out");
    await find(app, "signin-screen");
  }
}

async function submitSignIn(app, ident, password) {
  const identField = await find(app, "signin-identifier");
  await identField.clear();
  await identField.sendKeys(ident);
  const passwordField = await find(app, "signin-password");
  await passwordField.clear();
  await passwordField.sendKeys(password);
  await click(app, "signin-submit");
}

async function signInDemo(app) {
  await signedOutStart(app);
  await submitSignIn(app, DEMO.ident, DEMO.password);
  await find(app, "main-screen");
  await eventually(async () => (await rowTitles(app)).length > 1, {
    message: "the conversation list to load",
  });
}

async function theme(app) {
  return app.driver.executeScript("return document.documentElement.getAttribute('data-theme')");
}

journey(
  "sign-in: a wrong password is refused, the right one shows the list",
  { skip },
  async (app) => {
    await signedOutStart(app);
    await submitSignIn(app, DEMO.ident, `${DEMO.password}-wrong`);
    const error = await find(app, "signin-error");
    assert.equal(await error.getAttribute("textContent"), "Неверный логин или пароль.");

    await submitSignIn(app, DEMO.ident, DEMO.password);
    await find(app, "main-screen");
    const titles = await eventually(
      async () => {
        const list = await rowTitles(app);
        return list.length > 1 ? list : null;
      },
      { message: "the conversation list" },
    );
    const active = await app.driver.findElement(By.css(".chat-row--active .chat-row__title"));
    const header = await text(app, "chat-header-title");
    assert.equal(header, await active.getAttribute("textContent"));
    assert.ok(titles.includes(header));
    await eventually(async () => (await text(app, "connection-pill")).startsWith("● "), {
      message: "the live connection",
    });
  },
);

journey("navigation: folder tabs and search narrow the list", { skip }, async (app) => {
  await signInDemo(app);
  const all = await rowTitles(app);

  await click(app, "folder-tab-groups");
  const groups = await rowTitles(app);
  assert.ok(groups.length > 0 && groups.length < all.length, "the groups tab shows fewer rows");
  await click(app, "folder-tab-personal");
  const personal = await rowTitles(app);
  assert.ok(
    personal.every((title) => !groups.includes(title)),
    "personal and groups do not overlap",
  );
  await click(app, "folder-tab-all");

  const search = await find(app, "sidebar-search");
  await search.sendKeys(all[1].slice(0, 4));
  await eventually(async () => (await rowTitles(app)).includes(all[1]), {
    message: "a match",
  });
  assert.ok((await rowTitles(app)).length <= all.length);
  await search.clear();
  await search.sendKeys("нет такого чата zzz");
  await eventually(async () => (await rowTitles(app)).length === 0, {
    message: "an empty list",
  });
});

journey("settings: the three dialogs open and close", { skip }, async (app) => {
  await signInDemo(app);
  const dialogs = [
    ["profile", "profile-dialog", "Профиль и обновления"],
    ["notifications", "notifications-dialog", "Уведомления"],
    ["privacy", "privacy-dialog", "Приватность и сохранность"],
  ];
  for (const [entry, dialog, title] of dialogs) {
    await click(app, "main-menu-button");
    await click(app, `main-menu-${entry}`);
    await gone(app, "main-menu");
    const box = await find(app, dialog);
    assert.equal(await box.getAttribute("role"), "dialog");
    const heading = await box.findElement(By.css(".dialog__title"));
    assert.equal(await heading.getAttribute("textContent"), title);
    await click(app, `${dialog}-close`);
    await gone(app, dialog);
  }
});

test("theme: the switch survives a restart", async () => {
  const first = await startApp();
  let before;
  let after;
  try {
    await signedOutStart(first);
    before = await theme(first);
    await click(first, "signin-theme");
    after = before === "dark" ? "light" : "dark";
    assert.equal(await theme(first), after);
  } finally {
    await first.quit();
  }

  const again = await startApp();
  try {
    await find(again, "signin-screen");
    assert.equal(await theme(again), after);
    await click(again, "signin-theme");
    assert.equal(await theme(again), before);
  } finally {
    await again.quit();
  }
});

journey(
  "session end: a token that stops working is renewed silently",
  {
    skip: skip || (run.adminToken ? false : "the stand-in's admin API is not enabled"),
  },
  async (app) => {
    await signInDemo(app);
    const expired = await fetch(`${run.serviceOrigin}/admin/users/demo/expire-tokens`, {
      method: "POST",
      headers: { "X-Admin-Token": run.adminToken },
    });
    assert.ok(expired.ok, "expiring the demo user's tokens");

    // The profile dialog's update check reloads the list, which meets the refused token.
    await click(app, "connection-pill");
    await click(app, "profile-check");
    await click(app, "profile-dialog-close");
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    assert.equal((await app.driver.findElements(css("signin-screen"))).length, 0);

    // The devices list loads only with a token the service accepts again.
    await click(app, "main-menu-button");
    await click(app, "main-menu-devices");
    await find(app, "device-card");
  },
);

journey("sign-out: the password is emptied and the identifier kept", { skip }, async (app) => {
  await signInDemo(app);
  await click(app, "main-menu-button");
  const entry = await find(app, "main-menu-sign-out");
  assert.equal(await entry.getAttribute("textContent"), "Выйти из аккаунта");
  await entry.click();
  await find(app, "signin-screen");
  assert.equal(await (await find(app, "signin-identifier")).getAttribute("value"), DEMO.ident);
  assert.equal(await (await find(app, "signin-password")).getAttribute("value"), "");
});

journey("guest preview shows only the saved placeholder", async (app) => {
  await signedOutStart(app);
  await click(app, "signin-guest");
  await find(app, "main-screen");
  assert.deepEqual(await rowTitles(app), ["Избранное"]);
  assert.equal(await text(app, "connection-pill"), "Войти в аккаунт");
  assert.equal((await app.driver.findElements(css("folder-tab-add"))).length, 0);
  await click(app, "main-menu-button");
  const entry = await find(app, "main-menu-sign-out");
  assert.equal(await entry.getAttribute("textContent"), "Войти в аккаунт");
  await entry.click();
  await find(app, "signin-screen");
});
