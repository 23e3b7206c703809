import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { journey } from "../lib/app.mjs";

// The top-level windows as the X server sees them: `"TITLE": ... WIDTHxHEIGHT+X+Y` lines.
const windowTree = () => execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" });

journey(
  "the main window shows the embedded page at 1200 × 780 with its title",
  async ({ driver }) => {
    assert.equal(await driver.getTitle(), "VELK Messenger");
    // A session restored from an earlier journey may already count unread messages in the title.
    assert.match(windowTree(), /"(\(\d+\) )?VELK Messenger": .* 1200x780\+/);
    const page = await driver.executeScript(`return {
    href: location.href,
    origin: location.origin,
    secure: window.isSecureContext,
    width: window.innerWidth,
    height: window.innerHeight,
    script: document.querySelector('script[type="module"]')?.getAttribute("src"),
  }`);
    assert.match(page.href, /^velk:\/\/localhost\//);
    assert.equal(page.secure, true);
    assert.deepEqual([page.width, page.height], [1200, 780]);
    assert.match(page.script, /^\/assets\/index-[\w-]+\.js$/);
  },
);

journey(
  "embedded files are served with their types, and unknown paths serve the page",
  async ({ driver }) => {
    const answers = await driver.executeAsyncScript(`const done = arguments[0];
    const paths = ["/logo.svg", "/icon-192.png", "/no/such/file", "/"];
    Promise.all(paths.map(async (path) => {
      const answer = await fetch(path);
      const text = await answer.text();
      return [path, answer.status, answer.headers.get("content-type"), text.slice(0, 15)];
    })).then(done, (error) => done(String(error)));`);
    const byPath = Object.fromEntries(answers.map(([p, ...rest]) => [p, rest]));
    assert.deepEqual(byPath["/logo.svg"].slice(0, 2), [200, "image/svg+xml"]);
    assert.deepEqual(byPath["/icon-192.png"].slice(0, 2), [200, "image/png"]);
    for (const page of ["/no/such/file", "/"]) {
      assert.equal(byPath[page][1], "text/html");
      assert.match(byPath[page][2], /^<!doctype html>/i);
    }
  },
);

journey("the window refuses to shrink below 820 × 560", async ({ driver }) => {
  await driver.manage().window().setRect({ width: 500, height: 300 });
  const size = await driver.executeScript("return [window.innerWidth, window.innerHeight]");
  assert.ok(size[0] >= 820 && size[1] >= 560, `inner size ${size}`);
});
