// Leaves the program as a user leaves it: signed in as demo with a conversation open, so the
// next start has a stored session and the kept conversations. Run by bench/start_kept_list.
import { By, eventually, signIn, startApp } from "../tests/e2e/lib/app.mjs";

// Longer than the gathering of changes before the kept conversations are written.
const WRITE_SETTLE_MS = 2_500;

const app = await startApp();
try {
  await signIn(app, { ident: "demo", password: "demo" });
  const rows = await eventually(
    async () => {
      const found = await app.driver.findElements(
        By.css('[data-testid^="chat-row-"]'),
      );
      return found.length > 0 && found;
    },
    { timeout: 20_000, message: "the conversation list" },
  );
  await rows[0].click();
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
