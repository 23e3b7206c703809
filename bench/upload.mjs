// A file of each size uploaded by the real program's page through the host, both of the composer's
// ways (a file chosen in the host's chooser, which the host reads; a file the page hands over in
// pieces, as for drops and pastes), and by `curl -F` to the same stand-in service, in the same run.
// The page is timed from the call to its answer; curl from its start to its exit. Memory is what each process's peak resident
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
import { webProcessOf } from "./processes.mjs";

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
  const page = webProcessOf(host);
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
  // The composer's way for dropped and pasted files: the page hands the file to the host in pieces.
  const uploadPieces = async (path) => {
    await driver.findElement(By.id("bench-file")).sendKeys(path);
    return timed(() =>
      driver.executeAsyncScript(
        `const done = arguments[1];
         const file = document.getElementById("bench-file").files[0];
         const started = performance.now();
         window.__VELK_HOST__
           .upload({ url: arguments[0], filename: file.name, mime_type: "application/octet-stream",
                     size: String(file.size) }, file)
           .then((result) => done({ ms: performance.now() - started, status: result.status }),
                 (error) => done({ error: String(error) }));`,
        url,
      ),
    );
  };
  // The composer's way for a file chosen with the attach button: the host's chooser (answered by
  // the portal stand-in) and the host reads the file; timed from the upload's call to its answer.
  const uploadChosen = async (path) => {
    writeFileSync(
      process.env.VELK_BENCH_PORTAL_ANSWER,
      JSON.stringify({ paths: [path] }),
    );
    const chosen = await app.invoke("velk_choose_files", {});
    if (!chosen.ok || chosen.value.length !== 1)
      throw new Error(`choosing: ${JSON.stringify(chosen)}`);
    return timed(() =>
      driver.executeAsyncScript(
        `const [url, file, done] = arguments;
         const started = performance.now();
         window.__VELK_HOST__
           .invoke("velk_upload_chosen_file", { url, file })
           .then((result) => done({ ms: performance.now() - started, status: result.status }),
                 (error) => done({ error: String(error) }));`,
        url,
        chosen.value[0].id,
      ),
    );
  };
  // Runs one page upload; adds how far the host's and the page's peaks rose meanwhile (KiB).
  const timed = async (upload) => {
    const hostBefore = resetPeak(host);
    const pageBefore = resetPeak(page);
    const answer = await upload();
    if (answer.error || answer.status !== 201)
      throw new Error(`page upload: ${JSON.stringify(answer)}`);
    return {
      ms: answer.ms,
      host: status(host, "VmHWM") - hostBefore,
      page: status(page, "VmHWM") - pageBefore,
    };
  };
  const uploadCurl = (path) => {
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
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    if (curl.stdout.trim() !== "201")
      throw new Error(`curl: ${curl.stdout} ${curl.stderr}`);
    return { ms, peak: Number(curl.stderr.trim().split("\n").pop()) };
  };
  const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
  const measure = async (server, size, path) => {
    const chosen = await uploadChosen(path);
    const pieces = await uploadPieces(path);
    const curl = uploadCurl(path);
    const ratio = (page) => `${(page.ms / curl.ms).toFixed(2)}x`;
    console.log(
      `${server}, ${size} MiB: curl ${curl.ms.toFixed(0)} ms (peak ${mib(curl.peak)}); ` +
        `chosen file ${chosen.ms.toFixed(0)} ms, ${ratio(chosen)}, growth host ${mib(chosen.host)}, ` +
        `page ${mib(chosen.page)}; pieces ${pieces.ms.toFixed(0)} ms, ${ratio(pieces)}, ` +
        `growth host ${mib(pieces.host)}, page ${mib(pieces.page)}`,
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
