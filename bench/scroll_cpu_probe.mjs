// Diagnosis, not a benchmark figure: the CPU time a frame of the view-a-frame scroll costs the
// program's processes, which tells variants apart where wall-clock frames swing with the load.
// Each binary of VELK_BENCH_BINARIES is started in turn, PASSES times over (a fresh group of
// COUNT messages delivered live each time), and scrolled ROUNDS times from the end up FRAMES
// views, a view a frame. Per frame: the web process's CPU (all threads and its main thread alone)
// and the window's process's, from /proc/<pid>/task/*/schedstat; and the frames' wall-clock times.
// PROBE_STYLES ("name=css|name=css") adds style variants, each put into the running page in turn
// beside the page unchanged, in every round.
//   bench/render_env "$PWD/bench/scroll_cpu_probe.mjs" [ROUNDS] [PASSES] [COUNT] [FRAMES]
import { readFileSync } from "node:fs";
import { startApp, until } from "../tests/e2e/lib/app.mjs";
import { createGroup, deliverLive } from "./live_delivery.mjs";
import { threadTimes, webProcessOf } from "./processes.mjs";
import {
  benchBinaries,
  css,
  median,
  screenAtRest,
  signInAsDemo,
  watchScreen,
} from "./render_common.mjs";

const [rounds, passes, count, frames] = [3, 2, 1500, 120].map((fallback, i) =>
  Number(process.argv[2 + i] ?? fallback),
);

const sum = (map) => [...map.values()].reduce((a, b) => a + b, 0);

const list = 'document.querySelector("[data-testid=message-list]")';
const scrollUp = `
  const [frames, done] = arguments;
  const gaps = [];
  let previous = performance.now();
  const tick = () => {
    const now = performance.now();
    gaps.push(now - previous);
    previous = now;
    if (gaps.length > frames) return done(gaps.slice(1));
    ${list}.scrollTop -= ${list}.clientHeight;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

async function pass({ label, path }, screen, note) {
  const id = await createGroup(`Прокрутка ${count}`);
  const app = await startApp({ binary: path });
  try {
    await app.driver.manage().setTimeouts({ script: 120_000 });
    await signInAsDemo(app);
    await app.driver.wait(until.elementLocated(css(`chat-row-${id}`)), 20_000);
    const other = await deliverLive(app, new Map([[id, count]]));
    const ui = app.programPid();
    const web = webProcessOf(ui);
    for (let round = 0; round < rounds; round++)
      for (const variant of variants) {
        await app.driver.executeScript(
          `document.getElementById("probe-style")?.remove();
         const style = document.createElement("style");
         style.id = "probe-style";
         style.textContent = arguments[0];
         document.head.append(style);`,
          variant.css,
        );
        await app.driver.findElement(css(`chat-row-${other}`)).click();
        await app.driver.findElement(css(`chat-row-${id}`)).click();
        await screenAtRest(screen.updates);
        const [webBefore, uiBefore] = [threadTimes(web), threadTimes(ui)];
        const gaps = await app.driver.executeAsyncScript(scrollUp, frames);
        const [webAfter, uiAfter] = [threadTimes(web), threadTimes(ui)];
        const perFrame = (ns) => ns / 1e6 / frames;
        note(variant.name ? `${label} ${variant.name}` : label, {
          web: perFrame(sum(webAfter) - sum(webBefore)),
          main: perFrame(webAfter.get(web) - webBefore.get(web)),
          ui: perFrame(sum(uiAfter) - sum(uiBefore)),
          mean: gaps.reduce((a, b) => a + b, 0) / gaps.length,
          p50: median(gaps),
          longest: Math.max(...gaps),
          load: readFileSync("/proc/loadavg", "utf8").split(" ")[0],
        });
      }
  } finally {
    await app.quit();
  }
}

const variants = [
  { name: "", css: "" },
  ...(process.env.PROBE_STYLES ?? "")
    .split("|")
    .filter(Boolean)
    .map((entry) => ({ name: entry.split("=")[0], css: entry.slice(entry.indexOf("=") + 1) })),
];
const screen = await watchScreen();
const results = new Map();
const note = (label, result) => {
  results.set(label, [...(results.get(label) ?? []), result]);
  const f = (v) => v.toFixed(1);
  console.log(
    `${label}: web ${f(result.web)} main ${f(result.main)} ui ${f(result.ui)} ms/frame; ` +
      `frame mean ${f(result.mean)} median ${f(result.p50)} longest ${f(result.longest)} ms; load ${result.load}`,
  );
};
try {
  for (let p = 0; p < passes; p++)
    for (const binary of benchBinaries()) await pass(binary, screen, note);
} finally {
  screen.stop();
}
console.log("| build | web CPU/frame | main thread | window process | mean frame | longest |");
for (const [label, list] of results) {
  const m = (key) => median(list.map((r) => r[key])).toFixed(1);
  console.log(
    `| ${label} | ${m("web")} | ${m("main")} | ${m("ui")} | ${m("mean")} | ${m("longest")} |`,
  );
}
