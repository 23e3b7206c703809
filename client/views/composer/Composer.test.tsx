import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  openedMessages,
  serviceCalls,
  settle,
  signedInWith,
} from "../../data/testClient";
import { Composer } from "./Composer";

let host: FakeHost;
freshStateEachTest();
beforeEach(() => {
  state.quickTemplates.value = [
    { cmd: "/привет", title: "Приветствие", text: "Привет! На связи, чем могу помочь?" },
    { cmd: "/созвон", title: "Ссылка на созвон", text: "Давайте созвонимся" },
    { cmd: "/статус", title: "Запрос статуса", text: "На каком этапе задача?" },
  ];
  host = fakeService(() => httpAnswer(201, { id: "s1" }));
});
afterEach(cleanup);

const field = () => screen.getByTestId("composer-input") as HTMLTextAreaElement;
const type = (text: string) => fireEvent.input(field(), { target: { value: text } });
const texts = () => openedMessages().map((m) => m.text);

describe("Composer", () => {
  it("sends on Enter, keeps Shift+Enter for a new line, and swaps voice for send", () => {
    signedInWith(chat("c1", "Project Team"));
    render(<Composer />);
    expect(screen.queryByTestId("composer-send")).toBeNull();
    type("строка");
    expect(screen.queryByTestId("composer-voice")).toBeNull();
    fireEvent.keyDown(field(), { key: "Enter", shiftKey: true });
    expect(texts()).toEqual([]);
    fireEvent.keyDown(field(), { key: "Enter" });
    expect(texts()).toEqual(["строка"]);
    expect(field().value).toBe("");
    expect(screen.getByTestId("composer-voice")).toBeTruthy();
  });

  it.each([
    ["/с", ["/созвон", "/статус"]],
    ["/С", ["/созвон", "/статус"]],
    ["/a", []],
  ])("lists the templates for %s", (typed, commands) => {
    render(<Composer />);
    type(typed);
    expect(screen.getByTestId("slash-list")).toBeTruthy();
    const entries = screen.queryAllByTestId("slash-entry");
    expect(entries.map((e) => e.textContent?.split(" — ")[0])).toEqual(commands);
  });

  it("replaces the whole text with a chosen template", () => {
    render(<Composer />);
    type("/привет");
    fireEvent.click(screen.getByTestId("slash-entry"));
    expect(field().value).toBe("Привет! На связи, чем могу помочь?");
    expect(screen.queryByTestId("slash-list")).toBeNull();
  });

  it("appends emoji, stays open, and closes when the message is sent", () => {
    signedInWith(chat("c1", "Project Team"));
    render(<Composer />);
    fireEvent.click(screen.getByTestId("composer-emoji"));
    const choices = screen.getAllByTestId("emoji-choice");
    expect(choices.map((c) => c.textContent).join("")).toBe(
      "👍\u2764\uFE0F🔥😂🎉🚀👀💯🤔✅\u26A1🙏",
    );
    type("Ура ");
    fireEvent.click(choices[2]);
    fireEvent.click(choices[4]);
    expect(field().value).toBe("Ура 🔥🎉");
    fireEvent.click(screen.getByTestId("composer-send"));
    expect(texts()).toEqual(["Ура 🔥🎉"]);
    expect(screen.queryByTestId("emoji-picker")).toBeNull();
  });

  it("posts fixed texts for the voice button and for attaching in a guest preview", () => {
    state.guestPreview.value = true;
    render(<Composer />);
    fireEvent.click(screen.getByTestId("composer-voice"));
    expect(field().placeholder).toBe("Запись голосового...");
    fireEvent.click(screen.getByTestId("composer-voice"));
    fireEvent.click(screen.getByTestId("composer-attach"));
    expect(
      openedMessages("saved")
        .slice(1)
        .map((m) => m.text),
    ).toEqual(["🎤 Голосовое сообщение (0:04)", "📎 Отправлен файл (P2P)"]);
    expect(host.calls).toHaveLength(0);
  });

  it("shows the edit and reply banners and closes them", () => {
    signedInWith(chat("c1", "Project Team", [message("5", "Старый", { out: true })]));
    state.editTarget.value = { id: "5", text: "Старый" };
    state.composerText.value = "Старый";
    state.replyTarget.value = { id: "1", author: "Анна", text: "Вопрос" };
    render(<Composer />);
    expect(screen.getByTestId("edit-banner").textContent).toBe("Редактирование сообщенияСтарый");
    expect(screen.getByTestId("reply-banner").textContent).toBe("Ответ для АннаВопрос");
    fireEvent.click(screen.getByTestId("edit-banner-close"));
    fireEvent.click(screen.getByTestId("reply-banner-close"));
    expect([state.editTarget.value, state.replyTarget.value, state.composerText.value]).toEqual([
      null,
      null,
      "",
    ]);
  });

  it("uploads chosen files, shows the service's refusal, and lets the same file be chosen again", async () => {
    host.on("velk_upload_file", () => httpAnswer(201, { id: "a1" }));
    host.on("velk_fetch", () => httpAnswer(403, { detail: "Медиа запрещены" }));
    signedInWith(chat("c1", "Project Team"));
    render(<Composer />);
    const input = screen.getByTestId("composer-file-input") as HTMLInputElement;
    const photo = new File([new Uint8Array([7])], "photo.png", { type: "image/png" });
    Object.defineProperty(input, "files", { value: [photo], configurable: true });
    fireEvent.change(input);
    await settle();
    expect(serviceCalls(host)[0].json).toEqual({ body: "", attachment_ids: ["a1"] });
    expect(screen.getByTestId("composer-error").textContent).toBe("Не отправлено: Медиа запрещены");
    expect(openedMessages()).toHaveLength(1);
    expect(input.value).toBe("");
  });

  it("opens the host's own chooser where the host has one, the page's file input otherwise", async () => {
    const clicked = vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(() => {});
    signedInWith(chat("c1", "Project Team"));
    render(<Composer />);
    fireEvent.click(screen.getByTestId("composer-attach"));
    expect(clicked).toHaveBeenCalledTimes(1);

    host.choosesFiles().on("velk_choose_files", () => []);
    fireEvent.click(screen.getByTestId("composer-attach"));
    await settle();
    expect(host.callsTo("velk_choose_files")).toHaveLength(1);
    expect(clicked).toHaveBeenCalledTimes(1);
    clicked.mockRestore();
  });
});
