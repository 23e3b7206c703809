// Helpers shared by the render benchmarks (run through bench/render_env): the stand-in's admin
// API and its messages, signing in, the screen-update probe and the statistics.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { By, signIn } from "../tests/e2e/lib/app.mjs";

const origin = process.env.VELK_E2E_SERVICE;
const adminToken = process.env.VELK_E2E_ADMIN_TOKEN;

export async function admin(method, path, body) {
  const answer = await fetch(`${origin}${path}`, {
    method,
    headers: {
      "Content-Type": "application/json",
      "X-Admin-Token": adminToken,
    },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}`);
  return answer.json();
}

/**
 * Posts `count` messages of mixed lengths to a conversation of demo and alice, trimmed as the
 * composer sends them: every fourth spans two lines, every tenth holds a link, every seventh is a
 * reply to the one before.
 */
export async function seedMessages(conversationId, count) {
  let previous = null;
  for (let i = 1; i <= count; i++) {
    const words = "Сообщение для замера отрисовки ленты ".repeat(1 + (i % 6)).trimEnd();
    const link = i % 10 === 0 ? ` https://example.com/page/${i}` : "";
    const secondLine = i % 4 === 0 ? "\nВторая строка того же сообщения." : "";
    const record = await admin("POST", `/admin/conversations/${conversationId}/messages`, {
      sender: i % 3 === 0 ? "demo" : "alice",
      body: `${i}. ${words}${link}${secondLine}`,
      ...(i % 7 === 0 && previous ? { reply_id: previous } : {}),
    });
    previous = record.id;
  }
}

/** The binaries VELK_BENCH_BINARIES names ("label=path,label=path"); by default the e2e build. */
export const benchBinaries = () =>
  (process.env.VELK_BENCH_BINARIES ?? `current=${process.env.VELK_E2E_BINARY}`)
    .split(",")
    .map((entry) => entry.split("="))
    .map(([label, path]) => ({ label, path }));

export const css = (testId) => By.css(`[data-testid="${testId}"]`);

/** Page expression: the length of the open conversation's list, from its rendered rows. */
export const listedMessages = `(() => {
  const row = document.querySelector("[data-testid=message-row]");
  return row ? Number(row.getAttribute("aria-setsize")) : 0;
})()`;

export const signInAsDemo = (app) =>
  signIn(app, { ident: "demo", password: process.env.VELK_E2E_DEMO_PASSWORD ?? "demo" });

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const percentile = (values, p) =>
  [...values].sort((a, b) => a - b)[Math.ceil(p * values.length) - 1];

/** Every update of the (private) X display, as wall-clock milliseconds. */
export async function watchScreen() {
  const probe = spawn(`${process.env.VELK_BENCH_BUILD_DIR}/bench/velk-bench-screen-updates`, {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const updates = [];
  await new Promise((resolve, reject) => {
    probe.once("error", reject);
    createInterface({ input: probe.stdout }).on("line", (line) => {
      if (line === "ready") resolve();
      else updates.push(Number(line.split(" ")[0]));
    });
  });
  return { updates, stop: () => probe.kill() };
}

/** Waits until nothing has reached the screen for 250 ms, so no earlier frame is still coming. */
export async function screenAtRest(updates) {
  for (;;) {
    const idle = performance.timeOrigin + performance.now() - (updates.at(-1) ?? 0);
    if (idle >= 250) return;
    await new Promise((resolve) => setTimeout(resolve, 250 - idle));
  }
}

/**
 * Adds `onScreen`: milliseconds from the click to the first screen update after the page had
 * rendered the frame (the window is drawn whole, so that update shows it).
 */
export function addOnScreen(result, updates) {
  const rendered = result.clickAt + result.frame;
  result.onScreen = (updates.find((time) => time >= rendered) ?? NaN) - result.clickAt;
}
