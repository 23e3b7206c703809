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
import { installFileDrop } from "./fileDrop";

let host: FakeHost;
let uninstallDrop: () => void;
freshStateEachTest();
beforeEach(() => {
  host = fakeService(() => httpAnswer(201, { id: "srv" }));
  let stored = 0;
  host.on("velk_upload_file", ({ args }: any) => {
    stored += 1;
    return httpAnswer(201, { id: `a${stored}`, filename: args.filename, size: 3 });
  });
  uninstallDrop = installFileDrop(window);
  document.body.innerHTML = `<div id="timeline"></div><textarea id="field"></textarea>`;
});
afterEach(() => {
  uninstallDrop();
});

const file = (name: string) => new File([new Uint8Array([1, 2, 3])], name, { type: "image/png" });

type Drop = { files?: File[]; text?: string; on?: string };

/** Fires `type` on the element `on` (default the timeline) as a drag of files or text. */
function drag(type: "dragover" | "drop", { files = [], text, on = "timeline" }: Drop): DragEvent {
  const data = new DataTransfer();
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
    host.on("velk_upload_chosen_file", ({ file: id }: any) =>
      httpAnswer(201, { id: `h-${id}`, filename: id, size: 3 }),
    );
  }

  async function dropAndSettle() {
    signedInWith(chat("c1", "Project Team"));
    drag("drop", { files: dropped() });
    await settle();
    return openedMessages()[0]?.attachments.map((a) => a.id);
  }

  it("lets the host read the files it recognises; the others go through the page", async () => {
    hostClaiming(() => ["d1", null, "d3"]);
    expect(await dropAndSettle()).toEqual(["h-d1", "a1", "h-d3"]);
    expect(host.callsTo("velk_claim_dropped_files").map((c) => c.args)).toEqual([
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
    ["the answer is short", () => ["d1"]],
    ["the answer is no list", () => ({ d1: "clip.mp4" })],
    ["ids are empty or no text", () => ["", 7, null]],
  ])("sends every file through the page when %s", async (_, claimed) => {
    hostClaiming(claimed);
    expect(await dropAndSettle()).toEqual(["a1", "a2", "a3"]);
    expect(host.callsTo("velk_upload_chosen_file")).toEqual([]);
    expect(uploadedNames()).toEqual(["clip.mp4", "from-browser.png", "plan.png"]);
  });
});
