import { describe, expect, it } from "vitest";
import type { FakeHost } from "./fakeHost";
import * as state from "./state";
import {
  openMessageDetails,
  pinMessage,
  reactToMessage,
  removeMessage,
  startEdit,
} from "./messageActions";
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
} from "./testClient";

let host: FakeHost;
freshStateEachTest();

const liked = () =>
  chat("c1", "Project Team", [
    message("7", "Релиз в пятницу", { reactions: [{ emoji: "👍", count: 2, mine: false }] }),
    message("8", "Ок"),
  ]);

describe("message actions", () => {
  it("keeps reactions and deletions made locally when the service fails", async () => {
    host = fakeService(() => httpAnswer(500, { detail: "сбой" }));
    signedInWith(liked());
    reactToMessage("7", "👍");
    reactToMessage("7", "🔥");
    removeMessage("8");
    await settle();
    expect(openedMessages()).toEqual([
      expect.objectContaining({
        id: "7",
        reactions: [
          { emoji: "👍", count: 3, mine: true },
          { emoji: "🔥", count: 1, mine: true },
        ],
      }),
    ]);
    expect(serviceCalls(host)).toEqual([
      { line: "POST /v2/comm/v1/conversations/c1/messages/7/reactions", json: { emoji: "👍" } },
      { line: "POST /v2/comm/v1/conversations/c1/messages/7/reactions", json: { emoji: "🔥" } },
      { line: "DELETE /v2/comm/v1/conversations/c1/messages/8", json: null },
    ]);
  });

  it("ignores a host failure of pin and reaction requests", async () => {
    host = fakeService(() => {
      throw "Ошибка сети: timeout";
    });
    signedInWith(liked());
    pinMessage("7");
    reactToMessage("7", "👍");
    await settle();
    expect(openedMessages()[0].reactions).toEqual([{ emoji: "👍", count: 3, mine: true }]);
  });

  it("starts an edit with the message's text in the composer", () => {
    startEdit(message("9", "Черновик", { out: true }));
    expect(state.editTarget.value).toEqual({ id: "9", text: "Черновик" });
    expect(state.composerText.value).toBe("Черновик");
  });

  it("fills the details dialog, or shows both empty lists when the service refuses", async () => {
    const details = {
      views: [{ id: "u1", name: "Борис", nickname: "boris", read_at: "2026-01-01T10:00:00Z" }],
      reactions: [{ name: "Анна", nickname: "", emoji: "🔥" }],
    };
    let status = 200;
    host = fakeService(() => httpAnswer(status, details));
    signedInWith(liked());
    const opening = openMessageDetails("7");
    expect(state.messageDetails.value).toEqual({ loading: true, views: [], reactions: [] });
    await opening;
    expect(state.messageDetails.value).toEqual({ loading: false, ...details });

    status = 403;
    await openMessageDetails("7");
    expect(state.messageDetails.value).toEqual({ loading: false, views: [], reactions: [] });
  });

  it("drops details that arrive after the dialog was closed", async () => {
    let answer!: (result: ReturnType<typeof httpAnswer>) => void;
    host = fakeService(() => new Promise((resolve) => (answer = resolve)));
    signedInWith(liked());
    const opening = openMessageDetails("7");
    state.messageDetails.value = null;
    answer(httpAnswer(200, { views: [], reactions: [] }));
    await opening;
    expect(state.messageDetails.value).toBeNull();
  });

  it("keeps the details dialog loading when the host fails", async () => {
    host = fakeService(() => {
      throw "Ошибка сети: refused";
    });
    signedInWith(liked());
    await openMessageDetails("7");
    expect(state.messageDetails.value?.loading).toBe(true);
  });
});
