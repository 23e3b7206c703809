// The main window shows only the app: frames, scripts, new-window requests and dropped files
// never replace it; links the user clicked and new windows with web addresses go to the system's
// browser instead.
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { createServer } from "node:http";
import { By, eventually, journey, openedUrls, until } from "../lib/app.mjs";
import {
  firstMessageWithFile,
  groupOfTwo,
  needsService,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const testId = (id) => By.css(`[data-testid="${id}"]`);

/**
 * A loopback site whose every page shows its path and a few ways to move the window; `served`
 * lists the paths it was asked for.
 */
async function outsideSite() {
  const served = [];
  const server = createServer((request, response) => {
    served.push(request.url);
    if (request.url.startsWith("/attachment/")) {
      const name = request.url.slice("/attachment/".length);
      response.writeHead(200, {
        "content-type": "text/plain",
        "content-disposition": `attachment; filename="${name}"`,
      });
      return response.end("saved, not shown");
    }
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    response.end(`<!doctype html><body><p id="path">${request.url}</p>
      <button id="move-top" onclick="top.location = '/moved-by-script'">top</button>
      <button id="move-top-offline" onclick="top.location = 'https://example.invalid/x'">off</button>
      <a id="top-link" href="/clicked-top-link" target="_top">top link</a>
      <a id="own-link" href="/inside">own link</a></body>`);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    served,
    close: () => server.close(),
  };
}

/** The window still shows the app, and its page still reaches the host. */
async function assertAppStays(app) {
  await app.driver.switchTo().defaultContent();
  assert.match(await app.driver.getCurrentUrl(), /^velk:\/\/localhost\//);
  assert.ok(await app.driver.executeScript("return !!document.querySelector('#app > *')"));
  const port = await app.invoke("get_media_proxy_port", {});
  assert.equal(port.ok, true, JSON.stringify(port));
}

/** Puts a frame of `url` over the app page and switches the driver into it. */
async function enterFrame(driver, url) {
  await driver.switchTo().defaultContent();
  await driver.executeScript(
    `document.querySelectorAll("iframe.e2e-frame").forEach((old) => old.remove());
     const frame = document.createElement("iframe");
     frame.className = "e2e-frame";
     frame.src = arguments[0];
     Object.assign(frame.style, { position: "fixed", top: "0", left: "0", width: "420px",
       height: "240px", zIndex: 99999, background: "#fff" });
     document.body.append(frame);`,
    url,
  );
  await driver
    .switchTo()
    .frame(await driver.wait(until.elementLocated(By.css("iframe.e2e-frame"))));
  await driver.wait(until.elementLocated(By.id("path")), 10_000);
}

/**
 * Gives a navigation time to be decided: once the site was asked for `path` (when given) and a
 * moment longer, as a refused navigation leaves nothing to wait for.
 */
async function settle(driver, site, path) {
  if (path) await eventually(() => site.served.includes(path), { message: `${path} requested` });
  await driver.sleep(1_000);
}

journey("a frame moves only itself, never the window", async (app) => {
  const { driver } = app;
  const site = await outsideSite();
  try {
    await enterFrame(driver, `${site.origin}/frame`);
    await driver.findElement(By.id("own-link")).click();
    const framePath = () =>
      driver.executeScript("return document.getElementById('path')?.textContent").catch(() => null);
    await eventually(async () => (await framePath()) === "/inside", {
      message: "the frame's own page",
    });

    for (const [button, path] of [["move-top", "/moved-by-script"], ["move-top-offline"]]) {
      await enterFrame(driver, `${site.origin}/frame`);
      await driver.findElement(By.id(button)).click();
      await settle(driver, site, path);
      await assertAppStays(app);
    }

    await enterFrame(driver, `${site.origin}/frame`);
    await driver.findElement(By.id("top-link")).click();
    const clicked = `${site.origin}/clicked-top-link`;
    await eventually(async () => (await openedUrls()).includes(clicked), {
      message: `${clicked} opened`,
    });
    await assertAppStays(app);

    const opened = await openedUrls();
    assert.ok(
      !opened.some((url) => url.includes("moved-by-script") || url.includes("example.invalid")),
    );
  } finally {
    site.close();
  }
});

journey("new windows open in the system browser or nowhere", async (app) => {
  const { driver } = app;
  const url = `https://example.com/e2e-window-${Date.now()}`;
  await driver.executeScript(
    `const button = document.createElement("button");
     button.id = "e2e-open";
     button.textContent = "open";
     Object.assign(button.style, { position: "fixed", top: "10px", left: "10px", zIndex: 99999 });
     button.onclick = () => {
       window.open("file:///etc/hostname");
       window.open(arguments[0], "_blank", "noopener,noreferrer");
     };
     document.body.append(button);`,
    url,
  );
  await driver.findElement(By.id("e2e-open")).click();
  await eventually(async () => (await openedUrls()).includes(url), { message: `${url} opened` });
  assert.ok(!(await openedUrls()).some((opened) => opened.startsWith("file:")));
  assert.equal((await driver.getAllWindowHandles()).length, 1);
  await assertAppStays(app);
});

journey("neither the page's scripts nor a file load take the window elsewhere", async (app) => {
  const site = await outsideSite();
  try {
    await app.driver.executeScript("location.href = 'file:///etc/hostname'");
    await settle(app.driver);
    await assertAppStays(app);
    await app.driver.executeScript("location.href = arguments[0]", `${site.origin}/by-script`);
    await settle(app.driver, site, "/by-script");
    await assertAppStays(app);
    // A load the webview starts by itself, as for a file dropped where the page does not take it.
    await app.driver.get("file:///etc/hostname");
    await assertAppStays(app);
  } finally {
    site.close();
  }
});

journey(
  "a file its server marks as an attachment is saved, not shown in the window",
  async (app) => {
    const { driver } = app;
    const site = await outsideSite();
    try {
      const name = `e2e-saved-${Date.now()}.txt`;
      const url = `${site.origin}/attachment/${name}`;
      await driver.executeScript(
        `const link = document.createElement("a");
       link.id = "e2e-attachment";
       link.href = arguments[0];
       link.textContent = "attachment";
       Object.assign(link.style, { position: "fixed", top: "10px", left: "10px", zIndex: 99999 });
       document.body.append(link);`,
        url,
      );
      await driver.findElement(By.id("e2e-attachment")).click();
      // Wherever the webview saves it, the file lands under the run's home folder.
      await eventually(
        async () =>
          (await readdir(process.env.HOME, { recursive: true })).some((f) => f.endsWith(name)),
        { message: `${name} saved` },
      );
      await assertAppStays(app);
      assert.ok(!(await openedUrls()).includes(url));
    } finally {
      site.close();
    }
  },
);

journey(
  "a file dropped on the window is sent to the open conversation",
  async (app) => {
    const { driver } = app;
    const group = await groupOfTwo();
    await signInAndOpen(app, group);

    // WebDriver cannot drag real files: the drop the webview would deliver is made in the page.
    const prevented = await driver.executeScript(
      `const data = new DataTransfer();
       data.items.add(new File(["dropped notes"], "notes.txt", { type: "text/plain" }));
       const target = document.querySelector('[data-testid="message-list"]') ?? document.body;
       const options = { bubbles: true, cancelable: true, dataTransfer: data };
       target.dispatchEvent(new DragEvent("dragover", options));
       const drop = new DragEvent("drop", options);
       target.dispatchEvent(drop);
       return drop.defaultPrevented;`,
    );
    assert.equal(prevented, true);
    const stored = await firstMessageWithFile(group, "the dropped file on the service");
    assert.equal(stored.attachments[0].filename, "notes.txt");
    await driver.wait(until.elementLocated(testId("attachment-file")), 15_000);
    await assertAppStays(app);
  },
  needsService,
);
