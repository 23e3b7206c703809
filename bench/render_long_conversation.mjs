// A conversation of 5,000 messages against one of 50, in the real program: the longest frame
// while it opens, while the list is scrolled from its end to its top a view's height per frame,
// while it is scrolled up at a hand's pace (a mouse wheel; the scroll bar dragged to the top);
// and the frames of 5 s in which nothing happens, the machine's floor. The program loads the newest 100 messages of a conversation; a longer timeline builds up
// from the messages that arrive live. So both conversations get their messages live, while the
// program is signed in (and has another conversation open), and their loads are refused, so that
// an opening shows what the program holds instead of the newest 100.
// Each binary named in VELK_BENCH_BINARIES ("label=path,label=path"; by default the e2e build) is
// measured in turn, all its rounds with groups of its own, against the same stand-in.
// Run through bench/render_long_conversation, which starts the program's environment.
import { startApp, until } from "../tests/e2e/lib/app.mjs";
import { createGroup, deliverLive } from "./live_delivery.mjs";
import {
  benchBinaries,
  css,
  listedMessages,
  median,
  screenAtRest,
  signInAsDemo,
  watchScreen,
} from "./render_common.mjs";

const rounds = Number(process.argv[2] ?? 5);
const SIZES = [5000, 50];
const binaries = benchBinaries();

/**
 * Page script: records the time between frames from the first frame callback after `start` runs
 * until `finished` holds and 300 ms more have passed, and the most message rows in the page at any
 * frame. Answers the longest gap, the 50th and 99th percentile gaps, the time `finished` first
 * held and the most rows.
 */
const frameRecorder = (start, finished) => `
  const [selector, done] = arguments;
  const gaps = [];
  let previous = performance.now();
  let finishedAt = null;
  let rows = 0;
  const began = previous;
  const tick = () => {
    const now = performance.now();
    gaps.push(now - previous);
    previous = now;
    rows = Math.max(rows, document.querySelectorAll("[data-testid=message-row]").length);
    ${start.step ?? ""}
    if (finishedAt === null && (${finished})) finishedAt = now - began;
    if (finishedAt !== null && now - began > finishedAt + 300) {
      gaps.sort((a, b) => a - b);
      const at = (p) => gaps[Math.ceil(p * gaps.length) - 1];
      return done({ longest: gaps.at(-1), p50: at(0.5), p99: at(0.99), finishedAt, rows });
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

/** Nothing but frames for `ms`: the machine's own frame times, the floor of the others. */
const measureIdle = (app, ms) =>
  app.driver.executeAsyncScript(
    frameRecorder({ first: "" }, `performance.now() - began > ${ms}`),
    null,
  );

/** From the end straight to the top (the Home key, the scroll bar dragged up), until it shows. */
const measureJumpToTop = (app) =>
  app.driver.executeAsyncScript(
    frameRecorder({ first: `${list}.scrollTop = 0;` }, `${list}.scrollTop === 0 && ${topRowShown}`),
    null,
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

/**
 * From the end upwards at a hand's pace: a mouse wheel turned on and on, 120 px every 16 ms
 * (7.5 px/ms, by the clock, not by the frame), for `ms` or until the top is shown.
 */
const measureWheelUp = (app, ms) =>
  app.driver.executeAsyncScript(
    frameRecorder(
      {
        first: `const from = ${list}.scrollTop, at = performance.now();`,
        step: `${list}.scrollTop = from - (120 / 16) * (performance.now() - at);`,
      },
      `performance.now() - at > ${ms} || (${list}.scrollTop === 0 && ${topRowShown})`,
    ),
    null,
  );

/** From the end to the top as the scroll bar dragged up over `ms`, until the top is shown. */
const measureDragToTop = (app, ms) =>
  app.driver.executeAsyncScript(
    frameRecorder(
      {
        first: `const from = ${list}.scrollTop, at = performance.now();`,
        step: `${list}.scrollTop = from * Math.max(0, 1 - (performance.now() - at) / ${ms});`,
      },
      `${list}.scrollTop === 0 && ${topRowShown}`,
    ),
    null,
  );

/** Clicks another conversation and back, so that the list stands at its end again. */
async function reopen(app, id, other, screen) {
  await app.driver.findElement(css(`chat-row-${other}`)).click();
  await app.driver.findElement(css(`chat-row-${id}`)).click();
  await screenAtRest(screen.updates);
}

/** Every round of one binary, with groups of its own (it holds only what it got live). */
async function measureBinary({ label, path }, screen, note) {
  const ids = new Map();
  for (const size of SIZES) ids.set(size, await createGroup(`Лента из ${size} сообщений`));
  const app = await startApp({ binary: path });
  try {
    // Scrolling 5,000 messages a view at a time takes longer than WebDriver's 30 s for a script.
    await app.driver.manage().setTimeouts({ script: 600_000 });
    await signInAsDemo(app);
    await app.driver.wait(until.elementLocated(css(`chat-row-${ids.get(SIZES[0])}`)), 20_000);
    await deliverLive(app, new Map(SIZES.map((size) => [ids.get(size), size])));
    for (let round = 0; round < rounds; round++) {
      await screenAtRest(screen.updates);
      note(`${label}: nothing (the floor), 5 s`, await measureIdle(app, 5_000));
      for (const size of SIZES) {
        const other = ids.get(SIZES.find((s) => s !== size));
        await app.driver.findElement(css(`chat-row-${other}`)).click();
        await screenAtRest(screen.updates);
        note(`${label}: ${size} messages: opening`, await measureOpen(app, ids.get(size), size));
        await screenAtRest(screen.updates);
        note(`${label}: ${size} messages: end to top`, await measureScrollToTop(app));
        await reopen(app, ids.get(size), other, screen);
        note(
          `${label}: ${size} messages: jump from the end to the top`,
          await measureJumpToTop(app),
        );
        await reopen(app, ids.get(size), other, screen);
        note(
          `${label}: ${size} messages: up at a wheel's pace, 5 s`,
          await measureWheelUp(app, 5_000),
        );
        await reopen(app, ids.get(size), other, screen);
        note(
          `${label}: ${size} messages: scroll bar dragged to the top in 1 s`,
          await measureDragToTop(app, 1_000),
        );
      }
    }
  } finally {
    await app.quit();
  }
}

const screen = await watchScreen();
const results = new Map();
const note = (what, result) => results.set(what, [...(results.get(what) ?? []), result]);
try {
  for (const binary of binaries) await measureBinary(binary, screen, note);
} finally {
  screen.stop();
}

const ms = (values) => `${median(values).toFixed(0)} ms`;
console.log(`rounds: ${rounds}; medians over the rounds`);
console.log(
  "| What | longest frame | longest in any round | 99th percentile frame | median frame | " +
    "until done | most message rows in the page |",
);
console.log("|---|---|---|---|---|---|---|");
for (const [what, list] of results) {
  const pick = (key) => list.map((result) => result[key]);
  console.log(
    `| ${what} | ${ms(pick("longest"))} | ${Math.max(...pick("longest")).toFixed(0)} ms | ` +
      `${ms(pick("p99"))} | ${ms(pick("p50"))} | ${ms(pick("finishedAt"))} | ` +
      `${Math.max(...pick("rows"))} |`,
  );
}
