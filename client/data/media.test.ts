import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SERVICE_ORIGIN } from "./config";
import { httpAnswer, installFakeHost, type FakeHost } from "./fakeHost";
import { loadExternalPreview, resetMediaCaches, resolveMediaUrl, uploadAttachment } from "./media";

let fake: FakeHost;
beforeEach(() => {
  resetMediaCaches();
  fake = installFakeHost();
});
afterEach(() => fake.uninstall());

describe("resolveMediaUrl", () => {
  it("goes through the proxy once it listens, asking until it does", async () => {
    const ports = [0, 41000];
    fake.on("get_media_proxy_port", () => ports.shift() ?? 99);
    expect(await resolveMediaUrl("/v2/comm/v1/attachments/1")).toBe(
      SERVICE_ORIGIN + "/v2/comm/v1/attachments/1",
    );
    const proxied = (address: string) =>
      `http://127.0.0.1:41000/media?url=${encodeURIComponent(address)}`;
    expect(await resolveMediaUrl("/a b.png")).toBe(proxied(SERVICE_ORIGIN + "/a b.png"));
    expect(await resolveMediaUrl("https://cdn.example/x?y=1")).toBe(
      proxied("https://cdn.example/x?y=1"),
    );
    expect(fake.callsTo("get_media_proxy_port")).toHaveLength(2);
  });

  it("fails when the host cannot tell the port", async () => {
    fake.on("get_media_proxy_port", () => {
      throw "boom";
    });
    await expect(resolveMediaUrl("/x")).rejects.toBe("boom");
  });
});

describe("uploadAttachment", () => {
  const file = (name: string, type: string, content = "abc") => new File([content], name, { type });

  it("sends the bytes and fills what the answer leaves out", async () => {
    fake.on("velk_upload_file", () => httpAnswer(201, { id: 17 }));
    const record = await uploadAttachment("tok", "c/1", file("", ""));
    const { args } = fake.callsTo("velk_upload_file")[0].args;
    expect(args).toEqual({
      url: SERVICE_ORIGIN + "/v2/comm/v1/conversations/c%2F1/attachments",
      token: "tok",
      filename: "file",
      mime_type: "application/octet-stream",
      bytes: [97, 98, 99],
    });
    expect(record).toEqual({
      id: "17",
      filename: "",
      media_type: "application/octet-stream",
      size: 3,
      url: "/v2/comm/v1/attachments/17",
      no_download: false,
    });
  });

  it("keeps the answer's own fields", async () => {
    const answer = {
      id: "a",
      filename: "s.png",
      media_type: "image/png",
      size: 9,
      url: "/m",
      no_download: true,
    };
    fake.on("velk_upload_file", () => httpAnswer(200, answer));
    expect(await uploadAttachment(null, "c", file("p.png", "image/png"))).toEqual(answer);
  });

  it.each([
    [
      "a 2xx answer without id and with detail",
      httpAnswer(200, { detail: "Файл слишком большой" }),
      "Файл слишком большой",
    ],
    ["a 2xx answer that is not JSON", httpAnswer(200, "ok"), "Ошибка загрузки (HTTP 200)"],
    ["a failure status", httpAnswer(413, ""), "Ошибка загрузки (HTTP 413)"],
  ])("fails on %s", async (_, answer, text) => {
    fake.on("velk_upload_file", () => answer);
    await expect(uploadAttachment("t", "c", file("a", "text/plain"))).rejects.toThrow(text);
  });
});

describe("loadExternalPreview", () => {
  const video = (provider: "youtube" | "rutube", mediaId: string) => ({ provider, mediaId });

  it("builds YouTube previews without a request", async () => {
    expect(await loadExternalPreview(video("youtube", "dQw4w9WgXcQ"), "t")).toEqual({
      thumbnailUrl: expect.stringMatching(/\/vi\/dQw4w9WgXcQ\/hqdefault\.jpg$/),
      title: "YouTube Видео",
    });
    expect(fake.calls).toHaveLength(0);
  });

  it("asks again after a failure and never again after a success", async () => {
    const answers = [
      () => {
        throw "Ошибка сети: x";
      },
      () => httpAnswer(500, { thumbnail_url: "bad" }),
      () => httpAnswer(200, ""),
      () => httpAnswer(200, { thumbnail_url: "https://img/1.jpg" }),
    ];
    fake.on("velk_fetch", () => answers.shift()!());
    const id = "a".repeat(32);
    const empty = { thumbnailUrl: "", title: "" };
    for (let i = 0; i < 3; i++)
      expect(await loadExternalPreview(video("rutube", id), "t")).toEqual(empty);
    const found = { thumbnailUrl: "https://img/1.jpg", title: "" };
    expect(await loadExternalPreview(video("rutube", id), "t")).toEqual(found);
    expect(await loadExternalPreview(video("rutube", id), "t")).toEqual(found);
    expect(fake.callsTo("velk_fetch")).toHaveLength(4);
    expect(JSON.parse(fake.calls[0].args.args.body)).toEqual({ provider: "rutube", media_id: id });
  });
});
