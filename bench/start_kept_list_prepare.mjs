// Leaves the program as a user leaves it: signed in as demo with a conversation open, so the
// next start has a stored session and the kept conversations. Run by bench/start_kept_list.
import { By, eventually, signIn, startApp } from "../tests/e2e/lib/app.mjs";

// Longer than the gathering of changes before the kept conversations are written.
const WRITE_SETTLE_MS = 2_500;

const app = await startApp();
try {
  await signIn(app, { ident: "demo", password: "demo" });
  // The list may be drawn again between finding a row and clicking it: find it afresh each try.
  await eventually(
    async () => {
      const [row] = await app.driver.findElements(By.css('[data-testid^="chat-row-"]'));
      if (!row) return false;
      try {
        await row.click();
        return true;
      } catch (failure) {
        if (failure.name === "StaleElementReferenceError") return false;
        throw failure;
      }
    },
    { timeout: 20_000, message: "the conversation list" },
  );
  await eventually(
    async () =>
      (await app.driver.findElements(By.css('[data-testid="message-row"]')))
        .length > 0,
    { timeout: 20_000, message: "the open conversation's messages" },
  );
  await new Promise((resolve) => setTimeout(resolve, WRITE_SETTLE_MS));
} finally {
  await app.quit();
}
