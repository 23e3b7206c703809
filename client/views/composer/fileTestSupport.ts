// Fixtures for the composer's file tests (drop and paste): a fake service that stores what the
// page uploads, files to hand it, and a transfer of a list of URIs as WebKitGTK shows files.
import { afterEach, beforeEach } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import { fakeService, freshStateEachTest, httpAnswer } from "../../data/testClient";

/** This test's fake host; a new one before each test. */
export let host: FakeHost;

/**
 * Before each test: fresh state, a fake service that stores uploaded files as a1, a2, …, the
 * page `html` and the handler `install` puts on the window (taken off after the test).
 */
export function composerFileTests(install: (target: EventTarget) => () => void, html: string) {
  let uninstall: () => void;
  freshStateEachTest();
  beforeEach(() => {
    host = fakeService(() => httpAnswer(201, { id: "srv" }));
    let stored = 0;
    host.on("velk_upload_file", ({ args }: any) => {
      stored += 1;
      return httpAnswer(201, { id: `a${stored}`, filename: args.filename, size: 3 });
    });
    uninstall = install(window);
    document.body.innerHTML = html;
  });
  afterEach(() => {
    uninstall();
  });
}

/** The host stores the files it reads itself as h-ID. */
export function storeChosenFiles(): void {
  host.on("velk_upload_chosen_file", ({ file: id }: any) =>
    httpAnswer(201, { id: `h-${id}`, filename: id, size: 3 }),
  );
}

export const file = (name: string) =>
  new File([new Uint8Array([1, 2, 3])], name, { type: "image/png" });

/** A transfer of a list of URIs alone; the test DOM's own keeps no empty entry. */
export function uriListTransfer(uris: string): DataTransfer {
  const data = new DataTransfer();
  Object.defineProperty(data, "types", { value: ["text/uri-list"] });
  Object.defineProperty(data, "getData", {
    value: (format: string) => (format === "text/uri-list" ? uris : ""),
  });
  return data;
}
