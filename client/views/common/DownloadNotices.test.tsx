import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { downloads } from "../../data/downloads";
import { installFakeHost, type FakeHost } from "../../data/fakeHost";
import type { AttachmentRecord } from "../../data/types";
import { AttachmentView } from "../timeline/AttachmentView";
import { deferred, settle } from "../../data/testClient";
import { DownloadNotices } from "./DownloadNotices";

const invoice: AttachmentRecord = {
  id: "a7",
  filename: "invoice.html",
  media_type: "text/html",
  size: 1000,
  url: "/v2/comm/v1/attachments/a7",
};

let host: FakeHost;
beforeEach(() => {
  downloads.value = [];
  host = installFakeHost();
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

function showFileLink() {
  render(
    <>
      <AttachmentView attachment={invoice} />
      <DownloadNotices />
    </>,
  );
}

async function click(testId: string) {
  await act(async () => {
    fireEvent.click(screen.getByTestId(testId));
    await settle();
  });
}

const noticeText = () => screen.getByTestId("download-notice-text").textContent;

describe("saving a file attachment", () => {
  it("asks the host to save the service address, shows progress, then the saved name", async () => {
    const answer = deferred<{ name: string }>();
    host.on("velk_download_file", () => answer.promise).on("velk_open_download_folder", () => null);
    showFileLink();

    fireEvent.click(screen.getByTestId("attachment-file"));
    const [call] = host.callsTo("velk_download_file");
    expect(call.args).toEqual({
      url: "http://127.0.0.1:8787/v2/comm/v1/attachments/a7",
      filename: "invoice.html",
      onProgress: expect.any(Number),
    });
    expect(noticeText()).toBe("Сохранение invoice.html… 0 КБ");
    act(() => host.sendToChannel(call.args.onProgress, { received: 500, total: 1000 }));
    expect(noticeText()).toBe("Сохранение invoice.html… 50 %");
    expect(screen.queryByTestId("download-open-folder")).toBeNull();

    await act(async () => {
      answer.resolve({ name: "invoice (1).html" });
      await settle();
    });
    expect(noticeText()).toBe("Сохранено: invoice (1).html");
    fireEvent.click(screen.getByTestId("download-open-folder"));
    expect(host.callsTo("velk_open_download_folder")).toHaveLength(1);
    expect(host.callsTo("velk_open_download_folder")[0].args).toEqual({});

    fireEvent.click(screen.getByTestId("download-dismiss"));
    expect(screen.queryByTestId("download-notice")).toBeNull();
  });

  it("shows the failure and, for a folder that cannot be opened, that too", async () => {
    const cases: [unknown, string][] = [
      [
        "Не удалось сохранить файл: сервис ответил HTTP 404",
        "Не удалось сохранить файл: сервис ответил HTTP 404",
      ],
      ["host bridge unavailable", "Не удалось сохранить файл: host bridge unavailable"],
    ];
    for (const [failure, shown] of cases) {
      downloads.value = [];
      host.on("velk_download_file", () => Promise.reject(failure));
      showFileLink();
      await click("attachment-file");
      expect(screen.getByTestId("download-notice").dataset.state).toBe("failed");
      expect(noticeText()).toBe(shown);
      cleanup();
    }

    downloads.value = [];
    host
      .on("velk_download_file", () => ({ name: "invoice.html" }))
      .on("velk_open_download_folder", () =>
        Promise.reject("Не удалось открыть папку: нет программы"),
      );
    showFileLink();
    await click("attachment-file");
    await click("download-open-folder");
    expect(screen.getByTestId("download-notice").textContent).toContain(
      "Не удалось открыть папку: нет программы",
    );
  });
});
