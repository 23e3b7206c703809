// Diagnosis, not a benchmark figure: where the long frames of the view-a-frame scroll go. The first
// binary of VELK_BENCH_BINARIES gets a group of COUNT messages live (default 5,000) and is scrolled
// ROUNDS times from the end to the top, a view a frame. Meanwhile the CPU of the web process (its
// main thread, and its other threads) is sampled every few milliseconds from
// /proc/<pid>/task/*/schedstat. For every frame over LONG ms (default 40) it prints the frame's
// wall-clock span; when the list's scroll event came in it, and so how long the program's scroll
// work took until the frame callback (the time before it is the last frame's rendering and any
// other task); the longest stretch in which a heartbeat posted over and over in the page did not
// run (the main thread busy); how much of the frame the main thread and the other threads used;
// and the lines of GC_LOG that fall within it: a copy of the run's stderr with each line prefixed
// by its wall-clock time in ms (run with JSC_logGC=1 so that the web process logs its garbage
// collections). With PERF_OUT set, `perf record` samples the main thread's stacks in each round
// (PERF_OUT.1, .2, …), with wall-clock times to match the frames' (`perf script -F time,ip,sym`).
// HEARTBEAT=0 leaves the heartbeat out, for counting the program's own collections; the count of a
// round is split by heap, as processes other than the page's log into the same stream.
//   JSC_logGC=1 GC_LOG=/tmp/gc.log stdbuf -oL bench/render_env "$PWD/bench/scroll_frame_trace.mjs" \
//     [ROUNDS] [COUNT] [LONG] 2> >(perl -MTime::HiRes=time -ne '$|=1; printf "%.1f %s", time()*1000, $_' >/tmp/gc.log)
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createGroup, deliverLive } from "./live_delivery.mjs";
import { threadTimes, webProcessOf } from "./processes.mjs";
import { startApp, until } from "../tests/e2e/lib/app.mjs";
import {
  benchBinaries,
  css,
  median,
  screenAtRest,
  signInAsDemo,
  watchScreen,
} from "./render_common.mjs";

const [rounds, count, long] = [2, 5000, 40].map((fallback, i) =>
  Number(process.argv[2 + i] ?? fallback),
);
const SAMPLE_MS = 3;
// HEARTBEAT=0 leaves the heartbeat out: each of its messages is an event the page allocates, some
// thousand a frame, so that the collections counted with it are not all the program's.
const heartbeat = process.env.HEARTBEAT !== "0";

/** CPU ns of the process's main thread and of all its other threads together. */
function cpuOf(pid) {
  let main = 0;
  let others = 0;
  for (const [tid, ns] of threadTimes(pid)) {
    if (tid === pid) main = ns;
    else others += ns;
  }
  return { at: performance.timeOrigin + performance.now(), main, others };
}

const list = 'document.querySelector("[data-testid=message-list]")';
/**
 * Page script: scrolls to the top a view a frame. Per frame it answers its span (from one frame
 * callback to the next, wall-clock ms), when the list's scroll event came (before the program's
 * own handler), and the longest stretch in the frame without a heartbeat (a message posted to
 * itself over and over, which waits while the main thread is busy) and where it began.
 */
const scrollToTop = `
  const [heartbeat, done] = arguments;
  const clock = () => performance.timeOrigin + performance.now();
  const frames = [];
  let scrolledAt = NaN;
  let beat = clock();
  let gap = [0, 0];
  let beats = 0;
  const onScroll = () => { scrolledAt = clock(); };
  document.addEventListener("scroll", onScroll, true);
  const channel = new MessageChannel();
  let beating = heartbeat;
  channel.port1.onmessage = () => {
    beats++;
    const now = clock();
    if (now - beat > gap[0]) gap = [now - beat, beat];
    beat = now;
    if (beating) channel.port2.postMessage(0);
  };
  if (heartbeat) channel.port2.postMessage(0);
  let previous = clock();
  const tick = () => {
    const now = clock();
    if (now - beat > gap[0]) gap = [now - beat, beat];
    frames.push([previous, now, scrolledAt, gap[0], gap[1], beats]);
    beats = 0;
    previous = now;
    gap = [0, now];
    beat = now;
    const element = ${list};
    if (element.scrollTop === 0) {
      beating = false;
      document.removeEventListener("scroll", onScroll, true);
      return done(frames);
    }
    element.scrollTop -= element.clientHeight;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

/** CPU ms of `key` between the samples nearest to `from` and `to`. */
function busy(samples, from, to, key) {
  const nearest = (t) =>
    samples.reduce((a, b) => (Math.abs(b.at - t) < Math.abs(a.at - t) ? b : a));
  return (nearest(to)[key] - nearest(from)[key]) / 1e6;
}

/** The lines of the time-stamped log that fall within a span. */
function logLinesWithin(from, to) {
  const file = process.env.GC_LOG;
  if (!file || !existsSync(file)) return [];
  return readFileSync(file, "utf8")
    .split("\n")
    .map((line) => [
      Number(line.slice(0, line.indexOf(" "))),
      line.slice(line.indexOf(" ") + 1),
    ])
    .filter(([at]) => at >= from && at <= to + 5);
}

/**
 * The collections of the logged lines by heap, most first: the web process's page has one heap,
 * but other heaps (other processes, other threads) log theirs into the same stream.
 */
function collectionsByHeap(logged) {
  const counts = new Map();
  for (const [, line] of logged) {
    const heap = /^\[GC<(0x[0-9a-f]+)>: START/.exec(line)?.[1];
    if (heap) counts.set(heap, (counts.get(heap) ?? 0) + 1);
  }
  const sorted = [...counts.values()].sort((a, b) => b - a);
  return sorted.length ? `by heap ${sorted.join(" + ")}` : "none started";
}

const [{ path }] = benchBinaries();
const screen = await watchScreen();
const id = await createGroup(`Прокрутка ${count}`);
const app = await startApp({ binary: path });
try {
  await app.driver.manage().setTimeouts({ script: 600_000 });
  await signInAsDemo(app);
  await app.driver.wait(until.elementLocated(css(`chat-row-${id}`)), 20_000);
  const other = await deliverLive(app, new Map([[id, count]]));
  const web = webProcessOf(app.programPid());
  for (let round = 0; round < rounds; round++) {
    await screenAtRest(screen.updates);
    for (const row of [other, id])
      await app.driver.executeScript(
        `document.querySelector('[data-testid="chat-row-${row}"]').click()`,
      );
    await screenAtRest(screen.updates);
    // PERF_OUT: the main thread's stacks, sampled by `perf record` with wall-clock times.
    const perf =
      process.env.PERF_OUT &&
      spawn(
        "perf",
        [
          "record",
          "-F",
          "2000",
          "-g",
          "-k",
          "CLOCK_REALTIME",
          "-t",
          String(web),
          "-o",
          `${process.env.PERF_OUT}.${round + 1}`,
        ],
        { stdio: "ignore" },
      );
    if (perf) await new Promise((resolve) => setTimeout(resolve, 1000));
    const samples = [cpuOf(web)];
    const sampler = setInterval(() => samples.push(cpuOf(web)), SAMPLE_MS);
    const frames = await app.driver.executeAsyncScript(scrollToTop, heartbeat);
    clearInterval(sampler);
    if (perf) {
      perf.kill("SIGINT");
      await new Promise((resolve) => perf.once("exit", resolve));
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    const lengths = frames.map(([from, to]) => to - from);
    const logged = logLinesWithin(frames[0][0], frames.at(-1)[1]);
    // What the web process's own periodic memory measurement reads (see bench/README.md).
    const smapsFrom = performance.now();
    readFileSync(`/proc/${web}/smaps`, "utf8");
    const smapsMs = performance.now() - smapsFrom;
    const named = new Map();
    for (const line of readFileSync(`/proc/${web}/maps`, "utf8")
      .trim()
      .split("\n")) {
      const name = line.split(/\s+/).slice(5).join(" ") || "(anonymous)";
      named.set(name, (named.get(name) ?? 0) + 1);
    }
    console.log(
      `web process: ${[...named.values()].reduce((a, b) => a + b)} mappings (most: ` +
        `${[...named]
          .sort((a, b) => b[1] - a[1])
          .slice(0, 3)
          .map(([name, n]) => `${n} ${name}`)
          .join(", ")}); ` +
        `its smaps read in ${smapsMs.toFixed(1)} ms`,
    );
    console.log(
      `round ${round + 1}: ${frames.length} frames, median ${median(lengths).toFixed(1)} ms, ` +
        `longest ${Math.max(...lengths).toFixed(1)} ms; ${logged.filter(([, line]) => line.startsWith("GC END")).length} collections in the scroll (${collectionsByHeap(logged)}), main thread busy ${median(frames.map(([from, to]) => busy(samples, from, to, "main"))).toFixed(1)} ms in the median frame, the scroll's work ${median(frames.map(([, to, at]) => to - at)).toFixed(1)} ms, ` +
        `${median(frames.map((frame) => frame[5]))} heartbeats in the median frame; ` +
        `load ${readFileSync("/proc/loadavg", "utf8").split(" ")[0]}`,
    );
    frames.forEach(([from, to, scrolledAt, gap, gapFrom], index) => {
      if (to - from < long) return;
      console.log(
        `  frame ${index}: ${(to - from).toFixed(1)} ms; scroll event at +${(scrolledAt - from).toFixed(1)}, ` +
          `its work until the frame callback ${(to - scrolledAt).toFixed(1)} ms; no heartbeat for ` +
          `${gap.toFixed(1)} ms from +${(gapFrom - from).toFixed(1)}; main thread busy ` +
          `${busy(samples, from, to, "main").toFixed(1)} ms, other threads ` +
          `${busy(samples, from, to, "others").toFixed(1)} ms; at ${from.toFixed(1)}`,
      );
      for (const [at, line] of logLinesWithin(from, to).slice(0, 12))
        console.log(
          `    +${(at - from).toFixed(1)} ms: ${line.trim().slice(0, 240)}`,
        );
    });
  }
} finally {
  await app.quit();
  screen.stop();
}
