// Journeys of the host's video window and update delivery: a VK clip opens in a window of its own,
// and a signed release published on the stand-in service is offered in the profile dialog.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { Key } from "selenium-webdriver";
import { By, clickOnceShown, eventually, journey, run, signIn, until } from "../lib/app.mjs";
import { groupOfTwo, needsService, signInAndOpen } from "./timeline_fixtures.mjs";

const run_file = promisify(execFile);
const root = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  "../../..",
);
const releasesDir = process.env.VELK_E2E_RELEASES_DIR;
const testId = (id) => By.css(`[data-testid="${id}"]`);

const needsReleases = {
  skip:
    !run.serviceOrigin || !releasesDir
      ? "needs the stand-in service with a releases folder"
      : false,
};

/** Lines of `xwininfo -root -tree`: one per window, with its name and size. */
async function windowList() {
  const { stdout } = await run_file("xwininfo", ["-root", "-tree"], {
    env: { ...process.env, LANG: "C.UTF-8" },
  });
  return stdout.split("\n");
}

/** The credential store outlives a journey: a session of an earlier one is signed out first. */
async function signOutEarlierSession(driver) {
  const screen = await driver.wait(
    async () =>
      (
        await driver.findElements(
          By.css('[data-testid="main-screen"], [data-testid="signin-form"]'),
        )
      )[0],
    15_000,
    "the sign-in screen or the main screen",
  );
  if ((await screen.getAttribute("data-testid")) !== "main-screen") return;
  await clickOnceShown({ driver }, "main-menu-button");
  await clickOnceShown({ driver }, "main-menu-sign-out");
  await driver.wait(until.elementLocated(testId("signin-form")), 15_000);
}

journey(
  "a VK clip opens in a window of its own, and a URL without a scheme is refused",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    await signOutEarlierSession(driver);
    await signInAndOpen(app, group);
    const field = await driver.findElement(testId("composer-input"));
    await field.sendKeys("Клип https://vk.com/video-1_456239017", Key.ENTER);
    await clickOnceShown(app, "video-card");

    const lines = await eventually(
      async () => {
        const found = (await windowList()).filter((line) =>
          line.includes("960x600"),
        );
        return found.length > 0 ? found : null;
      },
      { message: "a 960×600 video window" },
    );
    assert.match(lines.join("\n"), /VK/);
    assert.equal((await driver.findElements(testId("video-player"))).length, 0);

    const refused = await app.invoke("open_video_window", {
      url: "vk.com/video-1_2",
      title: "",
    });
    assert.deepEqual(refused, {
      ok: false,
      error: "Неверный URL: relative URL without a base",
    });
  },
  needsService,
);

journey(
  "a signed release on the service is offered for installation in the profile dialog",
  async (app) => {
    const build = path.join(releasesDir, "..", "release-build");
    await writeFile(build, "#!/bin/sh\necho 0.2.0\n", { mode: 0o755 });
    await run_file(path.join(root, "build/e2e/velk-release"), [
      "publish",
      "--secret-key",
      path.join(root, "build/e2e/updater-keys/release.key"),
      "--file",
      build,
      "--version",
      "0.2.0",
      "--releases-dir",
      releasesDir,
      "--base-url",
      run.serviceOrigin,
    ]);
    try {
      await signIn(app, { ident: "demo", password: "demo" });
      await clickOnceShown(app, "main-menu-button");
      await clickOnceShown(app, "main-menu-profile");
      // A session restored from an earlier journey checked before the release was published, so the
      // check is pressed; the sign-in's own check may answer first and swap it for the install button.
      let pressed = false;
      const install = await app.driver.wait(
        async () => {
          const [offer] = await app.driver.findElements(testId("profile-install"));
          if (offer) return offer;
          const [check] = await app.driver.findElements(testId("profile-check"));
          if (check && !pressed) {
            await check.click().then(
              () => (pressed = true),
              (error) => {
                if (error.name !== "StaleElementReferenceError") throw error;
              },
            );
          }
          return undefined;
        },
        15_000,
        "the install button",
      );
      assert.equal(await install.getText(), "Установить v0.2.0");
    } finally {
      for (const name of ["messenger-latest.json", "messenger-version.json"]) {
        await rm(path.join(releasesDir, name), { force: true });
      }
    }
  },
  needsReleases,
);

journey(
  "a release manifest nested ten thousand levels deep is refused and the program keeps running",
  async (app) => {
    const manifest = path.join(releasesDir, "messenger-latest.json");
    await writeFile(manifest, "[".repeat(10_000));
    try {
      assert.deepEqual(await app.invoke("plugin:updater|check", {}), {
        ok: false,
        error: "Could not fetch a valid release JSON from the remote",
      });
      // Signing in reloads the list, which checks for an update first.
      await signOutEarlierSession(app.driver);
      await signIn(app, { ident: "demo", password: "demo" });
      await app.driver.wait(until.elementLocated(testId("main-screen")), 15_000);
      await clickOnceShown(app, "main-menu-button");
      await clickOnceShown(app, "main-menu-profile");
      await clickOnceShown(app, "profile-check");
      const line = await app.driver.findElement(testId("profile-version-line"));
      assert.ok(await line.isDisplayed());
      assert.equal(
        (await app.driver.findElements(testId("profile-install"))).length,
        0,
      );
    } finally {
      await rm(manifest, { force: true });
    }
  },
  needsReleases,
);
