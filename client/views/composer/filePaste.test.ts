import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  openedMessages,
  settle,
  signedInWith,
} from "../../data/testClient";
import { installFilePaste } from "./filePaste";

let host: FakeHost;
let uninstallPaste: () => void;
freshStateEachTest();
beforeEach(() => {
  host = fakeService(() => httpAnswer(201, { id: "srv" }));
  let stored = 0;
  host.on("velk_upload_file", ({ args }: any) => {
    stored += 1;
    return httpAnswer(201, { id: `a${stored}`, filename: args.filename, size: 3 });
  });
  host.on("velk_upload_chosen_file", ({ file: id }: any) =>
    httpAnswer(201, { id: `h-${id}`, filename: id, size: 3 }),
  );
  uninstallPaste = installFilePaste(window);
  document.body.innerHTML = `<textarea id="field"></textarea>`;
});
afterEach(() => {
  uninstallPaste();
});

const file = (name: string) => new File([new Uint8Array([1, 2, 3])], name, { type: "image/png" });

/**
 * Fires a paste of `files` (and text) on the composer field; answers whether it was kept. `uris`
 * makes it a paste of a list of URIs alone, as WebKitGTK shows copied files ("" when it keeps
 * their URIs from the page).
 */
function paste(files: File[], text = "", uris?: string): boolean {
  const data = new DataTransfer();
  if (uris !== undefined) {
    Object.defineProperty(data, "types", { value: ["text/uri-list"] });
    Object.defineProperty(data, "getData", {
      value: (format: string) => (format === "text/uri-list" ? uris : ""),
    });
  }
  for (const f of files) data.items.add(f);
  if (text) data.setData("text/plain", text);
  const event = new Event("paste", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: data });
  document.getElementById("field")!.dispatchEvent(event);
  return event.defaultPrevented;
}

const sentIds = () => openedMessages()[0]?.attachments.map((a) => a.id);
const claims = () => host.callsTo("velk_claim_pasted_files").map((c) => c.args);

describe("pasting into the window", () => {
  it("sends pasted files; the host reads those the clipboard names, the page the rest", async () => {
    host.choosesFiles().on("velk_claim_pasted_files", () => ({ files: ["p1", null], more: [] }));
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = "Вот";

    expect(paste([file("clip.mp4"), file("screenshot.png")], "/home/u/clip.mp4")).toBe(true);
    await settle();

    expect(claims()).toEqual([
      {
        files: [
          { name: "clip.mp4", size: 3 },
          { name: "screenshot.png", size: 3 },
        ],
      },
    ]);
    expect(sentIds()).toEqual(["h-p1", "a1"]);
    expect(openedMessages()[0].text).toBe("Вот");
  });

  it("sends every pasted file through the page on a host without its own chooser or claim", async () => {
    signedInWith(chat("c1", "Project Team"));
    paste([file("a.png")]);
    await settle();
    expect(claims()).toEqual([]);

    host.choosesFiles();
    paste([file("b.png")]);
    await settle();
    expect(claims()).toHaveLength(1);
    const uploaded = host.callsTo("velk_upload_file").map((c) => c.args.args.filename);
    expect(uploaded).toEqual(["a.png", "b.png"]);
    expect(host.callsTo("velk_upload_chosen_file")).toEqual([]);
  });

  it("sends the copied files the host finds when the page got none", async () => {
    const entry = { id: "m1", name: "clip.mp4", size: 7, mime_type: "video/mp4" };
    host.choosesFiles().on("velk_claim_pasted_files", () => ({ files: [], more: [entry] }));
    signedInWith(chat("c1", "Project Team"));
    expect(paste([], "", "")).toBe(true);
    await settle();
    expect(claims()).toEqual([{ files: [] }]);
    expect(sentIds()).toEqual(["h-m1"]);

    expect(paste([], "", "https://example.com/a")).toBe(false);
    await settle();
    expect(claims()).toHaveLength(1);
  });

  it.each<[string, () => void, File[]]>([
    ["text", () => signedInWith(chat("c1", "Project Team")), []],
    ["files from a guest", () => {}, [file("a.png")]],
    [
      "files while an upload runs",
      () => {
        signedInWith(chat("c1", "Project Team"));
        state.uploading.value = true;
      },
      [file("a.png")],
    ],
  ])("leaves a paste of %s to the field", async (_, arrange, files) => {
    arrange();
    const shown = openedMessages();
    expect(paste(files, "привет")).toBe(false);
    await settle();
    expect(host.callsTo("velk_upload_file")).toEqual([]);
    expect(claims()).toEqual([]);
    expect(openedMessages()).toEqual(shown);
  });
});
