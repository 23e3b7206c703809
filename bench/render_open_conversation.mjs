// Opening a conversation of 100 messages in the real program, against the budget of one 60 Hz
// frame. The conversation was opened once before, so the click renders the messages it holds at
// once (the reload that follows comes from the network and is not measured). Only the rows near
// the view are in the page: the first frame holds the newest ones, standing at the end, and
// "all rendered" is the first frame whose rows account for all messages (their list size). Each
// opening is also timed to the moment its frame reaches the screen, against a one-line change
// (the main menu) measured the same way in the same rounds.
// Run through bench/render_open_conversation, which starts the program's environment.
import { eventually, startApp, until } from "../tests/e2e/lib/app.mjs";
import {
  addOnScreen,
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

const rounds = Number(process.argv[2] ?? 15);
const FRAME_MS = 1000 / 60;
const MESSAGES = 100;
const TITLE = "Сто сообщений";

/** A group of demo and alice holding 100 messages of mixed lengths. */
async function seedConversation() {
  const { id } = await admin("POST", "/admin/conversations", {
    kind: "group",
    members: ["demo", "alice"],
    title: TITLE,
  });
  await seedMessages(id, MESSAGES);
  return id;
}

const bubbles = 'document.querySelectorAll("[data-testid=message-bubble]").length';

const distanceFromEnd = `const list = document.querySelector("[data-testid=message-list]");
  return list.scrollHeight - list.scrollTop - list.clientHeight;`;

/** Opens the conversation, waits for all its messages and the reload; returns how far from the end the list came to rest. */
async function openAndSettle(app, id, expected) {
  await (await app.driver.findElement(css(`chat-row-${id}`))).click();
  await eventually(async () => (await app.driver.executeScript(`return ${listedMessages}`)) === expected, {
    timeout: 20_000,
    message: `${expected} messages in conversation ${id}`,
  });
  // Let the reload of the opened conversation land (and the smooth scroll end) before the next
  // measurement.
  await new Promise((resolve) => setTimeout(resolve, 700));
  return app.driver.executeScript(distanceFromEnd);
}

/**
 * Page script shared by the timings: clicks `selector` at `clickAt` (wall-clock milliseconds) and
 * sets `script` once the page's reaction to the click has run (two microtasks later) and `layout`
 * once style and layout are done.
 */
const clickAndTime = `const start = performance.now();
     const clickAt = performance.timeOrigin + start;
     document.querySelector(selector).click();
     Promise.resolve().then(() => Promise.resolve()).then(() => {
       script = performance.now() - start;
       document.body.getBoundingClientRect();
       layout = performance.now() - start;
     });`;

/**
 * One opening, timed in the page from the click: until the DOM holds the first rows (script),
 * until style and layout are done (layout), until the first frame after it has been rendered
 * (frame), and until the frame after all `expected` messages are in the DOM has been rendered
 * (complete); `longestFrame` is the longest time between two frames until then. `count` is how
 * many bubbles that first frame held; `moved` is how far the newest bubble moved on screen between
 * the first frame and the complete one. The frame callback is queued before the click, so it and
 * the task it queues run ahead of any the page queues for the same frame (the timeline queues the
 * rendering of the older rows that way).
 */
function measureOpen(app, id, expected) {
  return app.driver.executeAsyncScript(
    `const [selector, expected, done] = arguments;
     const newestBottom = () => {
       const all = document.querySelectorAll("[data-testid=message-bubble]");
       return all.length ? all[all.length - 1].getBoundingClientRect().bottom : NaN;
     };
     let script, layout;
     requestAnimationFrame(() => setTimeout(() => {
       const frame = performance.now() - start;
       const count = ${bubbles};
       const firstBottom = newestBottom();
       let previous = performance.now();
       let longestFrame = 0;
       const untilComplete = () => {
         const now = performance.now();
         longestFrame = Math.max(longestFrame, now - previous);
         previous = now;
         if (${listedMessages} < expected) return requestAnimationFrame(untilComplete);
         requestAnimationFrame(() => setTimeout(() => done({
           script, layout, frame, count, clickAt, longestFrame,
           complete: performance.now() - start,
           moved: Math.abs(newestBottom() - firstBottom),
         }), 0));
       };
       untilComplete();
     }, 0));
     ${clickAndTime}`,
    `[data-testid="chat-row-${id}"]`,
    expected,
  );
}

function measureClick(app, selector) {
  return app.driver.executeAsyncScript(
    `const [selector, done] = arguments;
     let script, layout;
     requestAnimationFrame(() => setTimeout(() =>
       done({ script, layout, frame: performance.now() - start, clickAt }), 0));
     ${clickAndTime}`,
    selector,
  );
}

const benchId = await seedConversation();
const screen = await watchScreen();
const app = await startApp();
try {
  const { driver } = app;
  await signInAsDemo(app);
  await driver.wait(until.elementLocated(css(`chat-row-${benchId}`)), 20_000);
  const otherId = await driver.executeScript(
    `return [...document.querySelectorAll('[role=listitem][data-testid^="chat-row-"]')]
       .map((row) => row.dataset.testid.slice(9)).find((id) => id !== arguments[0])`,
    benchId,
  );
  const otherCount = async () => {
    await (await driver.findElement(css(`chat-row-${otherId}`))).click();
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    return driver.executeScript(`return ${listedMessages}`);
  };
  const otherMessages = await otherCount();
  const restedAt = [await openAndSettle(app, benchId, MESSAGES)];

  const big = [];
  const small = [];
  const floor = [];
  for (let i = 0; i < rounds; i++) {
    // The floor: a one-line change, the main menu's button, opening and closing the menu.
    await screenAtRest(screen.updates);
    floor.push(await measureClick(app, '[data-testid="main-menu-button"]'));
    await driver.executeScript('document.querySelector("[data-testid=main-menu-button]").click()');
    await screenAtRest(screen.updates);
    small.push(await measureOpen(app, otherId, otherMessages));
    await openAndSettle(app, otherId, otherMessages);
    await screenAtRest(screen.updates);
    const result = await measureOpen(app, benchId, MESSAGES);
    if (result.count < 1) throw new Error("the first frame held no message");
    big.push(result);
    restedAt.push(await openAndSettle(app, benchId, MESSAGES));
  }

  for (const result of [...big, ...small, ...floor]) addOnScreen(result, screen.updates);
  big.forEach((result, i) => (result.overFloor = result.onScreen - floor[i].onScreen));
  const figure = (name, results, key) => {
    const values = results.map((result) => result[key]);
    const middle = median(values);
    return (
      `| ${name} | ${middle.toFixed(1)} ms | ${percentile(values, 0.9).toFixed(1)} ms | ` +
      `${(middle / FRAME_MS).toFixed(2)}× |`
    );
  };
  console.log(`rounds: ${rounds}; the budget is one 60 Hz frame, ${FRAME_MS.toFixed(1)} ms`);
  console.log("| Figure | median | p90 | median / frame |");
  console.log("|---|---|---|---|");
  console.log(figure(`${MESSAGES} messages: click to DOM`, big, "script"));
  console.log(figure(`${MESSAGES} messages: click to laid out`, big, "layout"));
  console.log(figure(`${MESSAGES} messages: click to next rendered frame`, big, "frame"));
  console.log(figure(`${MESSAGES} messages: click to all rendered`, big, "complete"));
  console.log(
    figure(`${MESSAGES} messages: longest frame until all rendered`, big, "longestFrame"),
  );
  console.log(figure(`${otherMessages} messages: click to next rendered frame`, small, "frame"));
  console.log(figure("main menu (floor): click to next rendered frame", floor, "frame"));
  console.log(figure(`${MESSAGES} messages: click to on screen`, big, "onScreen"));
  console.log(figure(`${otherMessages} messages: click to on screen`, small, "onScreen"));
  console.log(figure("main menu (floor): click to on screen", floor, "onScreen"));
  console.log(figure(`${MESSAGES} messages: on screen, added to the floor`, big, "overFloor"));
  const counts = [...new Set(big.map((result) => result.count))].join(", ");
  const moved = Math.max(...big.map((result) => result.moved));
  console.log(`messages in the first frame: ${counts}; newest bubble moved at most ${moved} px`);
  console.log(`distance from the end at rest, px: ${restedAt.join(", ")}`);
} finally {
  screen.stop();
  await app.quit();
}
