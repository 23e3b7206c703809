import assert from "node:assert/strict";
import { By, eventually, journey, openedUrls } from "../lib/app.mjs";

// Adds a link to the page and a late click listener that records whether the opener took the
// click (and keeps the window from following a link the opener left alone).
async function addLink(driver, id, attributes) {
  await driver.executeScript(
    `const [id, attributes] = arguments;
     const link = document.createElement("a");
     link.id = id;
     link.textContent = id;
     Object.assign(link.style, { position: "fixed", top: "10px", left: "10px", zIndex: 99999 });
     for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
     document.querySelectorAll("a[id^='e2e-']").forEach((old) => old.remove());
     document.body.append(link);
     window.__e2eClicks = window.__e2eClicks || [];
     if (!window.__e2eListening) {
       window.__e2eListening = true;
       window.addEventListener("click", (event) => {
         window.__e2eClicks.push(event.defaultPrevented);
         event.preventDefault();
       });
     }`,
    id,
    attributes,
  );
}

journey(
  "a target=_blank link opens in the system browser, not in the window",
  async ({ driver }) => {
    const before = await driver.getCurrentUrl();
    const url = `https://example.com/e2e-${Date.now()}`;
    await addLink(driver, "e2e-blank", { href: url, target: "_blank" });
    await driver.findElement(By.id("e2e-blank")).click();
    await eventually(async () => (await openedUrls()).includes(url), { message: `${url} opened` });
    assert.deepEqual(await driver.executeScript("return window.__e2eClicks"), [true]);
    assert.equal(await driver.getCurrentUrl(), before);
    assert.equal((await driver.getAllWindowHandles()).length, 1);

    await addLink(driver, "e2e-plain", { href: "https://example.com/plain" });
    await driver.findElement(By.id("e2e-plain")).click();
    assert.deepEqual(await driver.executeScript("return window.__e2eClicks"), [true, false]);
    assert.ok(!(await openedUrls()).includes("https://example.com/plain"));
  },
);
