// The program's processes as /proc shows them, for the benchmarks that measure them.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";

function childrenOf(pid) {
  try {
    return execFileSync("pgrep", ["-P", String(pid)], { encoding: "utf8" })
      .trim()
      .split(/\s+/)
      .map(Number);
  } catch {
    return [];
  }
}

const commandOf = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

/** The webview's web process among the children of the program's process `pid`. */
export const webProcessOf = (pid) =>
  childrenOf(pid).find((child) => commandOf(child).startsWith("WebKitWebProces"));

/** Nanoseconds of CPU each thread of `pid` has used, by thread id. */
export function threadTimes(pid) {
  const times = new Map();
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      times.set(
        Number(tid),
        Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]),
      );
    } catch {
      // The thread ended meanwhile.
    }
  }
  return times;
}
