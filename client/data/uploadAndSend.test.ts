import { describe, expect, it } from "vitest";
import type { FakeHost } from "./fakeHost";
import * as state from "./state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  openedMessages,
  resetState,
  serviceCalls,
  settle,
  signedInWith,
} from "./testClient";
import { cancelUpload, chooseAndSend, percentOf, uploadAndSend } from "./uploadAndSend";

let host: FakeHost;
freshStateEachTest();

const file = (name: string, type = "image/png") =>
  new File([new Uint8Array([1, 2, 3])], name, { type });

/** A service that stores uploads as a1, a2, … and fails the upload of one named file. */
function serviceStoringUploads(failing?: string): FakeHost {
  host = fakeService(() => httpAnswer(201, { id: "srv" }));
  let stored = 0;
  host.on("velk_upload_file", ({ args }: any) => {
    if (args.filename === failing) return httpAnswer(413, { detail: "Файл слишком большой" });
    stored += 1;
    return httpAnswer(201, { id: `a${stored}`, filename: args.filename, size: 3 });
  });
  return host;
}

describe("uploadAndSend", () => {
  it("uploads the first ten files in order and sends them in one message with the text", async () => {
    serviceStoringUploads();
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = " Фото с встречи ";
    state.replyTarget.value = { id: "r1", author: "Анна", text: "Жду" };
    const files = Array.from({ length: 11 }, (_, i) => file(`p${i + 1}.png`));

    const done = uploadAndSend(files);
    expect(state.uploading.value).toBe(true);
    await done;
    await settle();

    const uploads = host.callsTo("velk_upload_file").map((c) => c.args.args.filename);
    expect(uploads).toEqual(files.slice(0, 10).map((f) => f.name));
    const ids = uploads.map((_, i) => `a${i + 1}`);
    expect(serviceCalls(host)).toEqual([
      {
        line: "POST /v2/comm/v1/conversations/c1/messages",
        json: { body: "Фото с встречи", reply_id: "r1", attachment_ids: ids },
      },
    ]);
    expect(openedMessages()[0].attachments.map((a) => a.id)).toEqual(ids);
    expect(state.composerText.value).toBe("");
    expect(state.replyTarget.value).toBeNull();
    expect(state.uploading.value).toBe(false);
  });

  it("sends files without text as an attachment message", async () => {
    serviceStoringUploads();
    signedInWith(chat("c1", "Project Team"));
    await uploadAndSend([file("doc.pdf", "application/pdf")]);
    await settle();
    expect(serviceCalls(host)[0].json).toEqual({ body: "", attachment_ids: ["a1"] });
    expect(state.conversations.value[0].lastPreview).toBe("📎 Вложение");
  });

  it("sends nothing when one upload fails and keeps the text and reply", async () => {
    serviceStoringUploads("big.mov");
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = "Смотрите";
    const reply = { id: "r1", author: "Анна", text: "Жду" };
    state.replyTarget.value = reply;

    await uploadAndSend([file("a.png"), file("big.mov", "video/mp4"), file("c.png")]);
    await settle();

    expect(state.composerError.value).toBe("Файл слишком большой");
    expect(host.callsTo("velk_upload_file")).toHaveLength(2);
    expect(serviceCalls(host)).toEqual([]);
    expect(openedMessages()).toEqual([]);
    expect(state.composerText.value).toBe("Смотрите");
    expect(state.replyTarget.value).toBe(reply);
    expect(state.uploading.value).toBe(false);
  });

  it("sends into the conversation the files went to when another one was opened meanwhile", async () => {
    serviceStoringUploads();
    let release!: () => void;
    const uploaded = new Promise<void>((resolve) => (release = resolve));
    host.on("velk_upload_file", async () => {
      await uploaded;
      return httpAnswer(201, { id: "a1" });
    });
    signedInWith(chat("c1", "Project Team"), chat("c2", "Другой чат"));
    state.topics.value = [
      { id: "general", title: "Общее", icon: "💬" },
      { id: "t1", title: "Дизайн", icon: "🎨" },
    ];
    state.activeTopicId.value = "t1";
    const done = uploadAndSend([file("plan.png")]);
    state.activeConversationId.value = "c2";
    state.topics.value = [];
    state.activeTopicId.value = "general";
    release();
    await done;
    await settle();
    expect(serviceCalls(host)).toEqual([
      {
        line: "POST /v2/comm/v1/conversations/c1/messages",
        json: { body: "", topic_id: "t1", attachment_ids: ["a1"] },
      },
    ]);
    expect(openedMessages("c1")).toHaveLength(1);
    expect(openedMessages("c2")).toHaveLength(0);
  });

  it("does nothing for a guest or without files", async () => {
    serviceStoringUploads();
    await uploadAndSend([file("a.png")]);
    signedInWith(chat("c1", "Project Team"));
    await uploadAndSend([]);
    expect(host.calls).toHaveLength(0);
    expect(state.uploading.value).toBe(false);
  });
});

describe("uploadAndSend with a host that takes streams", () => {
  /** Uploads that wait for `finish` and report progress through the page channel. */
  function streamingService() {
    serviceStoringUploads();
    const running: { params: any; body: Blob; finish: () => void; signal?: AbortSignal }[] = [];
    host.streamUploads(
      (params, body, signal) =>
        new Promise((resolve, reject) => {
          signal?.addEventListener("abort", () => reject("AbortError: The operation was aborted."));
          running.push({
            params,
            body,
            signal,
            finish: () => resolve(httpAnswer(201, { id: `s${running.length}` })),
          });
        }),
    );
    return running;
  }

  it("streams each file with its arguments and shows the progress over all files", async () => {
    const running = streamingService();
    signedInWith(chat("c1", "Project Team"));
    const big = new File([new Uint8Array(300)], "big.bin");
    const done = uploadAndSend([file("a.png"), big]);
    await settle();
    expect(running[0].params).toMatchObject({
      url: expect.stringMatching(/\/v2\/comm\/v1\/conversations\/c1\/attachments$/),
      filename: "a.png",
      mime_type: "image/png",
      size: "3",
    });
    expect(running[0].params.token).toBeUndefined();
    expect(state.uploadPercent.value).toBe(0);
    running[0].finish();
    await settle();
    expect(running[1].body).toBe(big);
    expect(running[1].params.mime_type).toBe("application/octet-stream");
    host.sendToChannel(Number(running[1].params.progress), { sent: 150, total: 300 });
    expect(state.uploadPercent.value).toBe(percentOf(153, 303));
    running[1].finish();
    await done;
    await settle();
    expect(host.callsTo("velk_upload_file")).toEqual([]);
    expect(serviceCalls(host)[0].json).toEqual({ body: "", attachment_ids: ["s1", "s2"] });
    expect(state.uploadPercent.value).toBeNull();
  });

  it("sends nothing after a cancel, keeps the text and shows no error", async () => {
    for (const streams of [true, false]) {
      resetState();
      const running = streamingService();
      let releaseList!: () => void;
      if (!streams) {
        host.streamUploads(null);
        host.on(
          "velk_upload_file",
          () =>
            new Promise((resolve) => {
              releaseList = () => resolve(httpAnswer(201, { id: "l1" }));
            }),
        );
      }
      signedInWith(chat("c1", "Project Team"));
      state.composerText.value = "Смотрите";
      const done = uploadAndSend([file("a.png"), file("b.png")]);
      await settle();
      cancelUpload();
      if (!streams) releaseList();
      await done;
      await settle();
      expect(running.length).toBe(streams ? 1 : 0);
      expect(running[0]?.signal?.aborted ?? true).toBe(true);
      expect(host.callsTo("velk_upload_file")).toHaveLength(streams ? 0 : 1);
      expect(serviceCalls(host)).toEqual([]);
      expect(state.composerText.value).toBe("Смотрите");
      expect(state.composerError.value).toBeNull();
      expect(state.uploading.value).toBe(false);
      expect(state.uploadPercent.value).toBeNull();
      host.uninstall();
    }
  });

  it("counts percent down to whole numbers and an empty total as done", () => {
    const cases: [number, number, number][] = [
      [0, 10, 0],
      [1, 3, 33],
      [299, 300, 99],
      [300, 300, 100],
      [0, 0, 100],
    ];
    for (const [sent, total, percent] of cases) expect(percentOf(sent, total)).toBe(percent);
  });
});

describe("chooseAndSend with the host's file chooser", () => {
  const chosen = [
    { id: "f1", name: "отчёт.pdf", size: 100, mime_type: "application/pdf" },
    { id: "f2", name: "clip.mp4", size: 300, mime_type: "video/mp4" },
  ];

  /** Chosen-file uploads that wait for `finish`; cancels are recorded. */
  function hostReadingFiles() {
    serviceStoringUploads();
    host.choosesFiles().on("velk_choose_files", () => chosen);
    const running: { args: any; finish: () => void }[] = [];
    host.on(
      "velk_upload_chosen_file",
      (args) =>
        new Promise((resolve) =>
          running.push({ args, finish: () => resolve(httpAnswer(201, { id: `h-${args.file}` })) }),
        ),
    );
    host.on("velk_cancel_upload", () => null);
    return running;
  }

  it("uploads the chosen files by id with progress and sends them with the text", async () => {
    const running = hostReadingFiles();
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = "Вот";
    const done = chooseAndSend();
    await settle();
    expect(host.callsTo("velk_choose_files")[0].args).toEqual({ multiple: true });
    expect(running[0].args).toMatchObject({
      url: expect.stringMatching(/\/v2\/comm\/v1\/conversations\/c1\/attachments$/),
      file: "f1",
    });
    running[0].finish();
    await settle();
    host.sendToChannel(running[1].args.onProgress, { sent: 150, total: 300 });
    expect(state.uploadPercent.value).toBe(percentOf(250, 400));
    running[1].finish();
    await done;
    await settle();
    expect(host.callsTo("velk_upload_file")).toEqual([]);
    expect(serviceCalls(host)[0].json).toEqual({ body: "Вот", attachment_ids: ["h-f1", "h-f2"] });
    expect(openedMessages()[0].attachments.map((a) => a.filename)).toEqual([
      "отчёт.pdf",
      "clip.mp4",
    ]);
  });

  it("cancels in the host, sends nothing and keeps the text; a closed chooser sends nothing", async () => {
    const running = hostReadingFiles();
    signedInWith(chat("c1", "Project Team"));
    state.composerText.value = "Смотрите";
    const done = chooseAndSend();
    await settle();
    cancelUpload();
    await done;
    await settle();
    expect(host.callsTo("velk_cancel_upload").map((c) => c.args)).toEqual([{ file: "f1" }]);
    running[0].finish();
    await settle();
    expect(running).toHaveLength(1);
    expect(serviceCalls(host)).toEqual([]);
    expect(state.composerText.value).toBe("Смотрите");
    expect(state.composerError.value).toBeNull();
    expect(state.uploading.value).toBe(false);

    host.on("velk_choose_files", () => []);
    await chooseAndSend();
    expect(host.callsTo("velk_upload_chosen_file")).toHaveLength(1);
    expect(state.uploading.value).toBe(false);
  });
});
