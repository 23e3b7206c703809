import { describe, expect, it } from "vitest";
import * as state from "../../data/state";
import { chat, openedMessages, settle, signedInWith } from "../../data/testClient";
import { installFileDrop } from "./fileDrop";
import {
  composerFileTests,
  file,
  host,
  storeChosenFiles,
  uriListTransfer,
} from "./fileTestSupport";

composerFileTests(installFileDrop, `<div id="timeline"></div><textarea id="field"></textarea>`);

type Drop = { files?: File[]; text?: string; uris?: string; on?: string };

/**
 * Fires `type` on the element `on` (default the timeline) as a drag of files or text, or of a
 * list of URIs as WebKitGTK shows a file manager's drag ("" when it keeps the files' URIs).
 */
function drag(
  type: "dragover" | "drop",
  { files = [], text, uris, on = "timeline" }: Drop,
): DragEvent {
  const data = uris === undefined ? new DataTransfer() : uriListTransfer(uris);
  for (const f of files) data.items.add(f);
  if (text !== undefined) data.setData("text/plain", text);
  const event = new DragEvent(type, { bubbles: true, cancelable: true });
  // The test DOM's DragEvent is a plain Event without the drag's data.
  Object.defineProperty(event, "dataTransfer", { value: data });
  document.getElementById(on)!.dispatchEvent(event);
  return event;
}

const uploadedNames = () => host.callsTo("velk_upload_file").map((c) => c.args.args.filename);

describe("dropping onto the window", () => {
  it("sends dropped files as attachments of the open conversation, like chosen files", async () => {
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = "Схема";
    const files = [file("plan.png"), file("photo.png")];

    expect(drag("dragover", { files }).defaultPrevented).toBe(true);
    expect(drag("drop", { files, on: "field" }).defaultPrevented).toBe(true);
    await settle();

    expect(uploadedNames()).toEqual(["plan.png", "photo.png"]);
    expect(host.callsTo("velk_claim_dropped_files")).toEqual([]);
    const [sent] = openedMessages();
    expect(sent.text).toBe("Схема");
    expect(sent.attachments.map((a) => a.id)).toEqual(["a1", "a2"]);
  });

  // Every drop below is kept from the webview (which would load the dropped thing in the
  // window) except text onto a text field, which the field takes.
  it.each<[string, () => void, Drop, boolean]>([
    ["files from a guest", () => {}, { files: [file("a.png")] }, true],
    [
      "files in a conversation without the service",
      () => signedInWith(chat("local", "Заметки", [], { isRemote: false })),
      { files: [file("a.png")] },
      true,
    ],
    [
      "files while an upload runs",
      () => {
        signedInWith(chat("c1", "Project Team"));
        state.uploading.value = true;
      },
      { files: [file("a.png")] },
      true,
    ],
    [
      "a link onto the timeline",
      () => signedInWith(chat("c1", "Project Team")),
      { text: "https://example.com/x" },
      true,
    ],
    [
      "text onto the composer field",
      () => signedInWith(chat("c1", "Project Team")),
      { text: "привет", on: "field" },
      false,
    ],
  ])("%s uploads nothing", async (_, arrange, drop, prevented) => {
    arrange();
    const shown = openedMessages();
    expect(drag("dragover", drop).defaultPrevented).toBe(prevented);
    expect(drag("drop", drop).defaultPrevented).toBe(prevented);
    await settle();
    expect(host.callsTo("velk_upload_file")).toEqual([]);
    expect(openedMessages()).toEqual(shown);
  });

  it("shows a drag of files as a copy only where it can be attached", () => {
    const files = [file("a.png")];
    const effect = () => drag("dragover", { files }).dataTransfer!.dropEffect;
    expect(effect()).toBe("none");
    signedInWith(chat("c1", "Project Team"));
    expect(effect()).toBe("copy");
  });
});

describe("dropping onto the window of a host that reads files itself", () => {
  const dropped = () => [file("clip.mp4"), file("from-browser.png"), file("plan.png")];

  /** Chosen-file uploads store h-ID; the claim answers `claimed`. */
  function hostClaiming(claimed: () => unknown) {
    host.choosesFiles().on("velk_claim_dropped_files", claimed);
    storeChosenFiles();
  }

  async function dropAndSettle(drop: Drop = { files: dropped() }) {
    signedInWith(chat("c1", "Project Team"));
    drag("drop", drop);
    await settle();
    return openedMessages()[0]?.attachments.map((a) => a.id);
  }

  const claims = () => host.callsTo("velk_claim_dropped_files").map((c) => c.args);
  const entry = (id: string, name: string) => ({ id, name, size: 7, mime_type: "video/mp4" });

  it("lets the host read the files it recognises; the others go through the page", async () => {
    hostClaiming(() => ({ files: ["d1", null, "d3"], more: [] }));
    expect(await dropAndSettle()).toEqual(["h-d1", "a1", "h-d3"]);
    expect(claims()).toEqual([
      {
        files: [
          { name: "clip.mp4", size: 3 },
          { name: "from-browser.png", size: 3 },
          { name: "plan.png", size: 3 },
        ],
      },
    ]);
    expect(host.callsTo("velk_upload_chosen_file").map((c) => c.args.file)).toEqual(["d1", "d3"]);
    expect(uploadedNames()).toEqual(["from-browser.png"]);
  });

  it.each<[string, () => unknown]>([
    ["the claim fails", () => Promise.reject("no drag")],
    ["the answer is empty", () => undefined],
    ["the answer is short", () => ({ files: ["d1"], more: [] })],
    ["the answer is a bare list", () => ["d1", null, "d3"]],
    ["the ids are no list", () => ({ files: { d1: "clip.mp4" } })],
    ["ids are empty or no text", () => ({ files: ["", 7, null], more: "x" })],
  ])("sends every file through the page when %s", async (_, claimed) => {
    hostClaiming(claimed);
    expect(await dropAndSettle()).toEqual(["a1", "a2", "a3"]);
    expect(host.callsTo("velk_upload_chosen_file")).toEqual([]);
    expect(uploadedNames()).toEqual(["clip.mp4", "from-browser.png", "plan.png"]);
  });

  // WebKitGTK keeps a file manager's files from the page: it sees a list of URIs it cannot read.
  it.each<[string, Drop]>([
    ["onto the timeline", { uris: "" }],
    ["onto the composer field", { uris: "", on: "field" }],
    ["whose local files the page can read", { uris: "file:///home/u/clip.mp4\r\n" }],
  ])("sends the files the host saw dropped when the page got none: %s", async (_, drop) => {
    hostClaiming(() => ({ files: [], more: [entry("m1", "clip.mp4"), entry("m2", "b.mov")] }));
    signedInWith(chat("c1", "Project Team"));
    expect(drag("dragover", { ...drop, on: "timeline" }).dataTransfer!.dropEffect).toBe("copy");
    expect(drag("drop", drop).defaultPrevented).toBe(true);
    await settle();
    expect(openedMessages()[0].attachments.map((a) => a.id)).toEqual(["h-m1", "h-m2"]);
    expect(claims()).toEqual([{ files: [] }]);
    expect(openedMessages()[0].attachments.map((a) => a.filename)).toEqual(["m1", "m2"]);
  });

  it.each<[string, Drop, () => unknown, boolean]>([
    [
      "a link onto the composer field",
      { uris: "https://example.com/a", on: "field" },
      () => 0,
      false,
    ],
    ["a link onto the timeline", { uris: "https://example.com/a" }, () => 0, true],
    ["a drop the host saw no file of", { uris: "" }, () => ({ files: [], more: [] }), true],
    ["a drop the host fails to claim", { uris: "" }, () => Promise.reject("no drag"), true],
  ])("sends nothing for %s", async (_, drop, claimed, prevented) => {
    hostClaiming(claimed);
    signedInWith(chat("c1", "Project Team"));
    expect(drag("drop", drop).defaultPrevented).toBe(prevented);
    await settle();
    expect(host.callsTo("velk_upload_chosen_file")).toEqual([]);
    expect(uploadedNames()).toEqual([]);
    expect(openedMessages()).toEqual([]);
    expect(state.composerError.value).toBeNull();
  });

  it("leaves a list of URIs alone on a host without its own chooser", async () => {
    signedInWith(chat("c1", "Project Team"));
    expect(drag("dragover", { uris: "" }).dataTransfer!.dropEffect).toBe("none");
    expect(drag("drop", { uris: "", on: "field" }).defaultPrevented).toBe(false);
    await settle();
    expect(host.calls.filter((c) => c.name.startsWith("velk_claim"))).toEqual([]);
  });
});
