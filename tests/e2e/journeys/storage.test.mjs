import assert from "node:assert/strict";
import { startApp } from "../lib/app.mjs";
import { test } from "node:test";

// A key of its own: the client may write its real keys (the theme, say) at start.
test("a local-storage write made just before the window closes survives the restart", async () => {
  const value = `dark-${Date.now()}`;
  const first = await startApp();
  await first.driver.executeScript("localStorage.setItem('velk_e2e_probe', arguments[0])", value);
  await first.quit();

  const second = await startApp();
  try {
    const stored = await second.driver.executeScript(
      "return localStorage.getItem('velk_e2e_probe')",
    );
    assert.equal(stored, value);
  } finally {
    await second.quit();
  }
});
