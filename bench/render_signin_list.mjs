// Signing in as a user with 1,000 conversations, against the same with 10: from the click on the
// sign-in button to the first rendered frame (and the first screen update after it) whose
// conversation list holds the whole list, and the longest frame from the click until then and in
// the half second after it (when the opened conversation's messages come in). Each binary named
// in VELK_BENCH_BINARIES ("label=path,label=path"; by default the e2e build) is measured in turn,
// in alternating blocks of rounds, with the same stand-in.
// Run through bench/render_signin_list, which starts the program's environment.
import { randomBytes } from "node:crypto";
import { By, startApp, until } from "../tests/e2e/lib/app.mjs";
import {
  addOnScreen,
  admin,
  benchBinaries,
  css,
  median,
  percentile,
  screenAtRest,
  watchScreen,
} from "./render_common.mjs";

const rounds = Number(process.argv[2] ?? 10);
const BLOCKS = 2;
const password = randomBytes(12).toString("hex");
const users = [
  { nickname: "bench_many", conversations: 1000 },
  { nickname: "bench_few", conversations: 10 },
];
const binaries = benchBinaries();

async function seedUser({ nickname, conversations }) {
  await admin("POST", "/admin/users", { nickname, password, name: nickname });
  for (let i = 1; i <= conversations; i++) {
    await admin("POST", "/admin/conversations", {
      kind: i % 3 ? "group" : "direct",
      members: [nickname, "alice"],
      title: `Беседа ${i} для замера списка`,
    });
  }
}

/** The list's rows in the page and the length of the whole list they belong to. */
const listState = `const rows = document.querySelectorAll('[role=listitem][data-testid^="chat-row-"]');
  const size = rows.length ? Number(rows[0].getAttribute("aria-setsize")) || rows.length : 0;`;

async function signOut(driver) {
  for (const step of ["main-menu-button", "main-menu-sign-out"])
    await (await driver.wait(until.elementLocated(css(step)), 10_000)).click();
}

async function fillSignIn(driver, nickname) {
  const ident = await driver.wait(until.elementLocated(css("signin-identifier")), 20_000);
  await ident.clear();
  await ident.sendKeys(nickname);
  const secret = await driver.findElement(css("signin-password"));
  await secret.clear();
  await secret.sendKeys(password);
}

/** Signs in and waits until the list is complete and quiet; returns the whole list's length. */
async function signInAndSettle(driver, nickname) {
  await fillSignIn(driver, nickname);
  await driver.findElement(css("signin-submit")).click();
  let last = -1;
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 1_500));
    const size = await driver.executeScript(`${listState} return size;`);
    if (size > 0 && size === last) return size;
    last = size;
  }
}

/**
 * One sign-in, timed in the page from the click: until the first rendered frame whose list is
 * whole (every row in the page, or every row accounted for by the rendered rows' list size), and
 * the longest time between two frames: frames begun before it was seen (so the list's own frame
 * too), and frames begun in the half second after it.
 */
function measureSignIn(driver, expected) {
  return driver.executeAsyncScript(
    `const [expected, done] = arguments;
     let listed = null;
     let previous = performance.now();
     let longestToList = 0;
     let longestAfter = 0;
     const tick = () => {
       const now = performance.now();
       // A frame that started before the list was seen is the list's own (or one before it).
       if (listed === null || previous < start + listed)
         longestToList = Math.max(longestToList, now - previous);
       else longestAfter = Math.max(longestAfter, now - previous);
       previous = now;
       setTimeout(() => {
         ${listState}
         if (listed === null && size === expected) listed = performance.now() - start;
         if (listed !== null && performance.now() - start > listed + 500)
           return done({ frame: listed, longestToList, longestAfter, clickAt, rows: rows.length });
         requestAnimationFrame(tick);
       }, 0);
     };
     requestAnimationFrame(tick);
     const start = performance.now();
     const clickAt = performance.timeOrigin + start;
     document.querySelector('[data-testid="signin-submit"]').click();`,
    expected,
  );
}

for (const user of users) await seedUser(user);
const screen = await watchScreen();
const results = new Map();
try {
  for (let block = 0; block < BLOCKS; block++) {
    for (const { label, path } of binaries) {
      const app = await startApp({ binary: path });
      try {
        const { driver } = app;
        const first = await driver.wait(
          until.elementLocated(
            By.css('[data-testid="signin-identifier"], [data-testid="main-screen"]'),
          ),
          20_000,
        );
        if ((await first.getAttribute("data-testid")) === "main-screen") await signOut(driver);
        const sizes = new Map();
        for (const user of users) {
          sizes.set(user.nickname, await signInAndSettle(driver, user.nickname));
          await signOut(driver);
        }
        for (let i = 0; i < Math.ceil(rounds / BLOCKS); i++) {
          for (const user of users) {
            await fillSignIn(driver, user.nickname);
            await screenAtRest(screen.updates);
            const result = await measureSignIn(driver, sizes.get(user.nickname));
            result.size = sizes.get(user.nickname);
            const key = `${label}|${user.nickname}`;
            results.set(key, [...(results.get(key) ?? []), result]);
            await signOut(driver);
          }
        }
      } finally {
        await app.quit();
      }
    }
  }
} finally {
  screen.stop();
}

for (const list of results.values()) for (const result of list) addOnScreen(result, screen.updates);
const ms = (values) =>
  `${median(values).toFixed(0)} ms (p90 ${percentile(values, 0.9).toFixed(0)} ms)`;
console.log(`rounds per binary and user: ${Math.ceil(rounds / BLOCKS) * BLOCKS}`);
console.log(
  "| Binary | conversations | click to list rendered | click to list on screen | " +
    "longest frame until the list | longest frame in the 0.5 s after | rows in the page |",
);
console.log("|---|---|---|---|---|---|---|");
for (const [key, list] of results) {
  const [label] = key.split("|");
  const pick = (name) => list.map((result) => result[name]);
  console.log(
    `| ${label} | ${list[0].size} | ${ms(pick("frame"))} | ${ms(pick("onScreen"))} | ` +
      `${ms(pick("longestToList"))} | ${ms(pick("longestAfter"))} | ${median(pick("rows"))} |`,
  );
}
for (const { label } of binaries) {
  const onScreen = (nickname) => median(results.get(`${label}|${nickname}`).map((r) => r.onScreen));
  const ratio = onScreen("bench_many") / onScreen("bench_few");
  console.log(`${label}: list on screen, 1,000 against 10 conversations: ${ratio.toFixed(2)}×`);
}
