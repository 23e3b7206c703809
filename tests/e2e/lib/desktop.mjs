// The desktop around the program in the journeys: its windows (X11 tools), and what it was asked
// to show through the session bus (lib/notification_server.py records notifications and
// launcher counts in the run folder).
import { execFileSync, spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { eventually, run } from "./app.mjs";

const x11 = (tool, ...args) => execFileSync(tool, args, { encoding: "utf8" });

/** The window tree; asked again when a window went away while xwininfo walked it. */
function windowTree() {
  for (let attempt = 1; ; ++attempt) {
    try {
      return x11("xwininfo", "-root", "-tree");
    } catch (error) {
      if (attempt === 5) throw error;
    }
  }
}

/** The main windows on the screen: {id, title}; the title may begin with an unread count. */
export function mainWindows() {
  return windowTree()
    .split("\n")
    .map((line) => line.trim().match(/^(0x[0-9a-f]+) "((?:\(\d+\) )?VELK Messenger)":/))
    .filter(Boolean)
    .map(([, id, title]) => ({ id: Number(id), title }));
}

/** An X11 property of a window, as xprop prints it. */
export const windowProperty = (id, name) =>
  x11("xprop", "-id", `0x${id.toString(16)}`, name).trim();

/** Closes the main window of the program `pid` as the user does, through the window manager. */
export function closeMainWindowOf(pid) {
  const own = mainWindows().find(
    ({ id }) => windowProperty(id, "_NET_WM_PID") === `_NET_WM_PID(CARDINAL) = ${pid}`,
  );
  if (!own) throw new Error(`no main window of the program ${pid}`);
  x11("wmctrl", "-i", "-c", `0x${own.id.toString(16)}`);
}

const rootWindows = (name) =>
  (x11("xprop", "-root", name).split("#")[1] ?? "").split(",").map((id) => Number(id.trim()));
/** The window with the focus, and the one on top of all others. */
export const activeWindow = () => rootWindows("_NET_ACTIVE_WINDOW")[0];
export const topWindow = () => rootWindows("_NET_CLIENT_LIST_STACKING").at(-1);

/**
 * Puts another window over the whole screen, in front and with the focus; resolves to a function
 * that closes it.
 */
export async function coverScreen() {
  const before = activeWindow();
  const cover = spawn("xmessage", ["-geometry", "1920x1080+0+0", "a window in front"], {
    stdio: "ignore",
  });
  await eventually(() => activeWindow() !== before && topWindow() === activeWindow(), {
    message: "the other window to take the front",
  });
  return () => cover.kill("SIGTERM");
}

const recordFile = () => path.join(run.dir, "notifications.jsonl");

async function recorded(kind) {
  let text = "";
  try {
    text = await readFile(recordFile(), "utf8");
  } catch {
    return [];
  }
  return text
    .split("\n")
    .filter(Boolean)
    .map((line) => JSON.parse(line))
    .filter((entry) => entry.kind === kind);
}

/** Every notification the program asked the desktop to show, in order. */
export const shownNotifications = () => recorded("notify");

/** The ids of the notifications the program asked the desktop to close, in order. */
export const closedNotifications = async () => (await recorded("close")).map((entry) => entry.id);

/** Every unread count the program announced to launchers, in order. */
export const launcherCounts = () => recorded("launcher");

/** Clicks a notification as the user would: the server invokes its default action. */
export function clickNotification(id) {
  x11(
    "gdbus",
    "call",
    "--session",
    "--dest",
    "org.freedesktop.Notifications",
    "--object-path",
    "/org/freedesktop/Notifications",
    "--method",
    "app.velk.e2e.NotificationClicks.Click",
    String(id),
  );
}
