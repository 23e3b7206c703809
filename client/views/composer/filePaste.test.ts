import { beforeEach, describe, expect, it } from "vitest";
import * as state from "../../data/state";
import { chat, openedMessages, settle, signedInWith } from "../../data/testClient";
import { installFilePaste } from "./filePaste";
import {
  composerFileTests,
  file,
  host,
  storeChosenFiles,
  uriListTransfer,
} from "./fileTestSupport";

composerFileTests(installFilePaste, `<textarea id="field"></textarea>`);
beforeEach(storeChosenFiles);

/**
 * Fires a paste of `files` (and text) on the composer field; answers whether it was kept. `uris`
 * makes it a paste of a list of URIs alone, as WebKitGTK shows copied files ("" when it keeps
 * their URIs from the page).
 */
function paste(files: File[], text = "", uris?: string): boolean {
  const data = uris === undefined ? new DataTransfer() : uriListTransfer(uris);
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
