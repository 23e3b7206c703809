// A timeline far longer than its view, in the real webview: only the rows near the view are in
// the page, the list follows its end while messages arrive, reaches the first message when
// scrolled to the top, and a new message brings it back to the end.
import assert from "node:assert/strict";
import { eventually, journey } from "../lib/app.mjs";
import {
  groupOfTwo,
  needsService,
  postAsPeer,
  signInAndOpen,
} from "./timeline_fixtures.mjs";

const COUNT = 150;

/** What the message list shows: its length, the rows in the page, where it stands. */
const listState = `
  const list = document.querySelector('[data-testid="message-list"]');
  const rows = [...list.querySelectorAll('[data-testid="message-row"]')];
  const textOf = (row) => row?.querySelector('[data-testid="message-text"]')?.textContent ?? "";
  return {
    size: rows.length ? Number(rows[0].getAttribute("aria-setsize")) : 0,
    inPage: rows.length,
    fromEnd: list.scrollHeight - list.scrollTop - list.clientHeight,
    firstPlace: rows[0]?.getAttribute("aria-posinset"),
    firstText: textOf(rows[0]),
    lastText: textOf(rows.at(-1)),
  };`;

journey(
  "a long timeline keeps only the rows near its view, follows its end and reaches its top",
  async (app) => {
    const { driver } = app;
    const state = () => driver.executeScript(listState);
    const group = await groupOfTwo();
    await signInAndOpen(app, group);

    for (let i = 1; i <= COUNT; i++)
      await postAsPeer(group, `${i}. ${"слово ".repeat(1 + (i % 5)).trim()}`);
    await eventually(
      async () => {
        const now = await state();
        return (
          now.size === COUNT &&
          now.fromEnd <= 2 &&
          now.lastText.startsWith(`${COUNT}. `)
        );
      },
      {
        timeout: 60_000,
        message: `${COUNT} messages, the list resting at its end`,
      },
    );
    const atEnd = await state();
    assert.ok(atEnd.inPage < 50, `${atEnd.inPage} rows in the page`);

    await driver.executeScript(
      `document.querySelector('[data-testid="message-list"]').scrollTop = 0;`,
    );
    await eventually(async () => (await state()).firstPlace === "1", {
      message: "the first message at the top",
    });
    const atTop = await state();
    assert.ok(atTop.firstText.startsWith("1. "), atTop.firstText);
    assert.ok(atTop.inPage < 50, `${atTop.inPage} rows in the page`);

    await postAsPeer(group, "Новое в конце");
    await eventually(
      async () => {
        const now = await state();
        return now.fromEnd <= 2 && now.lastText === "Новое в конце";
      },
      { message: "back at the end with the new message" },
    );
  },
  needsService,
);
