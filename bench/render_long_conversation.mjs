// A conversation of 5,000 messages against one of 50, in the real program: the longest frame
// while it opens, and while the list is scrolled from its end to its top a view's height per
// frame. The program loads the newest 100 messages of a conversation; a longer timeline builds up
// from the messages that arrive live. So both conversations get their messages live, while the
// program is signed in (and has another conversation open), and their loads are refused, so that
// an opening shows what the program holds instead of the newest 100.
// Run through bench/render_long_conversation, which starts the program's environment.
import { startApp, until } from "../tests/e2e/lib/app.mjs";
import {
  admin,
  css,
  listedMessages,
  median,
  percentile,
  screenAtRest,
  seedMessages,
  signInAsDemo,
  watchScreen,
} from "./render_common.mjs";

const rounds = Number(process.argv[2] ?? 5);
const SIZES = [5000, 50];

async function createGroup(title) {
  const { id } = await admin("POST", "/admin/conversations", {
    kind: "group",
    members: ["demo", "alice"],
    title,
  });
  return id;
}

/**
 * Sends each conversation its messages live, while a third one is open, and waits until the
 * program holds them. Every load of the conversations is refused from the start, so that the
 * program keeps what it holds.
 */
async function deliverLive(app, counts) {
  const { driver } = app;
  for (const id of counts.keys()) {
    await admin("POST", "/admin/faults", {
      path: `/v2/comm/v1/conversations/${id}/messages`,
      status: 503,
      count: 1_000_000,
    });
  }
  const third = await driver.executeScript(
    `return [...document.querySelectorAll('[role=listitem][data-testid^="chat-row-"]')]
       .map((row) => row.dataset.rowKey).find((id) => !arguments[0].includes(id))`,
    [...counts.keys()],
  );
  await driver.findElement(css(`chat-row-${third}`)).click();
  for (const [id, count] of counts) await seedMessages(id, count);
  for (const [id, count] of counts) {
    await driver.findElement(css(`chat-row-${id}`)).click();
    await driver.wait(
      async () => (await driver.executeScript(`return ${listedMessages}`)) === count,
      300_000,
      `${count} messages in conversation ${id}`,
    );
  }
}

/**
 * Page script: records the time between frames from the first frame callback after `start` runs
 * until `done` tells it has finished and 300 ms more have passed; answers the longest gap, the
 * 90th percentile and the time `done` first held.
 */
const frameRecorder = (start, finished) => `
  const [selector, done] = arguments;
  const gaps = [];
  let previous = performance.now();
  let finishedAt = null;
  const began = previous;
  const tick = () => {
    const now = performance.now();
    gaps.push(now - previous);
    previous = now;
    ${start.step ?? ""}
    if (finishedAt === null && (${finished})) finishedAt = now - began;
    if (finishedAt !== null && now - began > finishedAt + 300) {
      gaps.sort((a, b) => a - b);
      return done({ longest: gaps.at(-1), p90: gaps[Math.ceil(0.9 * gaps.length) - 1], finishedAt });
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  ${start.first}`;

const list = 'document.querySelector("[data-testid=message-list]")';
const atEnd = `${list} && ${list}.scrollHeight - ${list}.scrollTop - ${list}.clientHeight <= 2`;
const topRowShown = `document.querySelector('[data-testid=message-row][aria-posinset="1"]')`;

/** From the click on the conversation's row until its list rests at its end. */
const measureOpen = (app, id, count) =>
  app.driver.executeAsyncScript(
    frameRecorder(
      { first: "document.querySelector(selector).click();" },
      `${listedMessages} === ${count} && ${atEnd}`,
    ),
    `[data-testid="chat-row-${id}"]`,
  );

/** From the end to the top, a view's height a frame, until the first message is shown. */
const measureScrollToTop = (app) =>
  app.driver.executeAsyncScript(
    frameRecorder(
      { first: "", step: `${list}.scrollTop -= ${list}.clientHeight;` },
      `${list}.scrollTop === 0 && ${topRowShown}`,
    ),
    null,
  );

const ids = new Map();
for (const size of SIZES) ids.set(size, await createGroup(`Лента из ${size} сообщений`));
const screen = await watchScreen();
const app = await startApp();
const results = new Map(SIZES.map((size) => [size, { open: [], scroll: [] }]));
try {
  // Scrolling 5,000 messages a view at a time takes longer than WebDriver's 30 s for a script.
  await app.driver.manage().setTimeouts({ script: 600_000 });
  await signInAsDemo(app);
  await app.driver.wait(until.elementLocated(css(`chat-row-${ids.get(SIZES[0])}`)), 20_000);
  await deliverLive(app, new Map(SIZES.map((size) => [ids.get(size), size])));
  for (let round = 0; round < rounds; round++) {
    for (const size of SIZES) {
      const other = ids.get(SIZES.find((s) => s !== size));
      await app.driver.findElement(css(`chat-row-${other}`)).click();
      await screenAtRest(screen.updates);
      results.get(size).open.push(await measureOpen(app, ids.get(size), size));
      await screenAtRest(screen.updates);
      results.get(size).scroll.push(await measureScrollToTop(app));
    }
  }
} finally {
  screen.stop();
  await app.quit();
}

const ms = (values) =>
  `${median(values).toFixed(0)} ms (p90 ${percentile(values, 0.9).toFixed(0)} ms)`;
console.log(`rounds: ${rounds}; medians over rounds, 90th percentile over rounds in brackets`);
console.log(
  "| Messages | open: longest frame | open: until at rest at the end | " +
    "to the top: longest frame | to the top: 90th percentile frame | to the top: time |",
);
console.log("|---|---|---|---|---|---|");
for (const [size, { open, scroll }] of results) {
  const pick = (list, key) => list.map((result) => result[key]);
  console.log(
    `| ${size} | ${ms(pick(open, "longest"))} | ${ms(pick(open, "finishedAt"))} | ` +
      `${ms(pick(scroll, "longest"))} | ${ms(pick(scroll, "p90"))} | ${ms(pick(scroll, "finishedAt"))} |`,
  );
}
