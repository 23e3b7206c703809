import { describe, expect, it } from "vitest";
import { attachmentKind, sizeInKilobytes, splitAttachments, stepIndex } from "./attachmentRules";

describe("attachment rules", () => {
  it.each([
    ["IMAGE/PNG", "image"],
    ["video/mp4", "video"],
    ["audio/ogg", "audio"],
    ["application/pdf", "file"],
    ["", "file"],
  ])("%s is drawn as %s", (media_type, kind) => {
    expect(attachmentKind({ media_type })).toBe(kind);
  });

  it.each([
    [0, 1],
    [500, 1],
    [1536, 2],
    [1535, 1],
    [10 * 1024 * 1024, 10240],
  ])("%i bytes show as %i КБ", (bytes, kb) => {
    expect(sizeInKilobytes(bytes)).toBe(kb);
  });

  it("keeps images together and the other attachments in their order", () => {
    const list = [
      { id: "a", media_type: "application/pdf" },
      { id: "b", media_type: "image/jpeg" },
      { id: "c", media_type: "audio/mpeg" },
      { id: "d", media_type: "image/png" },
    ];
    const { images, others } = splitAttachments(list);
    expect(images.map((a) => a.id)).toEqual(["b", "d"]);
    expect(others.map((a) => a.id)).toEqual(["a", "c"]);
  });

  it.each([
    [0, 3, -1, 2],
    [2, 3, 1, 0],
    [1, 3, 1, 2],
    [5, 2, 1, 1], // an index beyond the list counts as the first image
  ] as const)("from %i of %i stepping %i shows %i", (index, count, step, expected) => {
    expect(stepIndex(index, count, step)).toBe(expected);
  });
});
