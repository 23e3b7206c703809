// A file of each size uploaded by the real program's page through the host (the composer's way)
// and by `curl -F` to the same stand-in service, in the same run. The page is timed from the call
// to its answer; curl from its start to its exit. Memory is what each process's peak resident
// size rose by during the upload (the kernel's peak is reset just before each one).
// Each size goes to the stand-in service (which stores the file) and then to a sink on the same
// port that keeps nothing, so the clients' own speed shows.
// Run through bench/upload, which starts the program's environment.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { By, signIn, startApp } from "../tests/e2e/lib/app.mjs";
import {
  PASSWORD,
  groupOfTwo,
} from "../tests/e2e/journeys/timeline_fixtures.mjs";

const origin = process.env.VELK_E2E_SERVICE;
const work = process.env.VELK_BENCH_WORK;
const sizes = process.argv.slice(2).map(Number);
const MiB = 1024 * 1024;

function status(pid, field) {
  const line = readFileSync(`/proc/${pid}/status`, "utf8").match(
    new RegExp(`^${field}:\\s+(\\d+)`, "m"),
  );
  return line ? Number(line[1]) : 0;
}
/** Resets the peak and answers the resident size now (KiB). */
function resetPeak(pid) {
  writeFileSync(`/proc/${pid}/clear_refs`, "5");
  return status(pid, "VmRSS");
}
const children = (pid) => {
  try {
    return execFileSync("pgrep", ["-P", String(pid)], { encoding: "utf8" })
      .trim()
      .split(/\s+/)
      .map(Number);
  } catch {
    return [];
  }
};
const commandOf = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

async function login(ident) {
  const answer = await fetch(`${origin}/api/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: ident, password: PASSWORD }),
  });
  return (await answer.json()).token;
}

const app = await startApp();
try {
  const { driver } = app;
  await driver.manage().setTimeouts({ script: 600_000 });
  const group = await groupOfTwo();
  await signIn(app, { ident: group.me, password: PASSWORD });
  const token = await login(group.me);
  const url = `${origin}/v2/comm/v1/conversations/${group.conversationId}/attachments`;
  const host = app.programPid();
  const page = children(host).find((pid) =>
    commandOf(pid).startsWith("WebKitWebProces"),
  );
  await driver.executeScript(`const input = document.createElement("input");
    input.type = "file"; input.id = "bench-file"; document.body.append(input);`);

  const paths = sizes.map((size) => {
    const path = `${work}/upload-${size}.bin`;
    execFileSync("dd", [
      "if=/dev/urandom",
      `of=${path}`,
      "bs=1M",
      `count=${size}`,
      "status=none",
    ]);
    return path;
  });
  const measure = async (server, size, path) => {
    await driver.findElement(By.id("bench-file")).sendKeys(path);
    const hostBefore = resetPeak(host);
    const pageBefore = resetPeak(page);
    const answer = await driver.executeAsyncScript(
      `const done = arguments[1];
       const file = document.getElementById("bench-file").files[0];
       const started = performance.now();
       window.__VELK_HOST__
         .upload({ url: arguments[0], filename: file.name, mime_type: "application/octet-stream",
                   size: String(file.size) }, file)
         .then((result) => done({ ms: performance.now() - started, status: result.status }),
               (error) => done({ error: String(error) }));`,
      url,
    );
    if (answer.error || answer.status !== 201)
      throw new Error(`page upload: ${JSON.stringify(answer)}`);
    const hostGrowth = status(host, "VmHWM") - hostBefore;
    const pageGrowth = status(page, "VmHWM") - pageBefore;

    const started = process.hrtime.bigint();
    const curl = spawnSync(
      "/usr/bin/time",
      [
        "-f",
        "%M",
        "curl",
        "-sS",
        "-o",
        "/dev/null",
        "-w",
        "%{http_code}",
        "-H",
        "Expect:", // the host sends none either; curl would wait a second for "100 Continue"
        "-H",
        `Authorization: Bearer ${token}`,
        "-F",
        `file=@${path}`,
        url,
      ],
      { encoding: "utf8" },
    );
    const curlMs = Number(process.hrtime.bigint() - started) / 1e6;
    if (curl.stdout.trim() !== "201")
      throw new Error(`curl: ${curl.stdout} ${curl.stderr}`);
    const curlPeak = Number(curl.stderr.trim().split("\n").pop());

    console.log(
      `${server}, ${size} MiB: page ${answer.ms.toFixed(0)} ms, curl ${curlMs.toFixed(0)} ms, ` +
        `ratio ${(answer.ms / curlMs).toFixed(2)}x; peak growth: host ${(hostGrowth / 1024).toFixed(1)} MiB, ` +
        `page ${(pageGrowth / 1024).toFixed(1)} MiB; curl peak ${(curlPeak / 1024).toFixed(1)} MiB`,
    );
  };
  for (const [i, size] of sizes.entries())
    await measure("stand-in service", size, paths[i]);

  process.kill(Number(process.env.VELK_BENCH_DEVSERVER_PID));
  const sink = spawn(
    "python3",
    [process.env.VELK_BENCH_SINK, new URL(origin).port],
    {
      stdio: "inherit",
    },
  );
  for (let tries = 0; ; tries++) {
    const up = await fetch(`${origin}/ready`).then(
      (answer) => answer.status === 404,
      () => false,
    );
    if (up) break;
    if (tries > 100) throw new Error("the sink did not start");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  try {
    for (const [i, size] of sizes.entries())
      await measure("sink", size, paths[i]);
  } finally {
    sink.kill();
  }
} finally {
  await app.quit();
}
