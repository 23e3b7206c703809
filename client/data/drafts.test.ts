import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { chat, freshStateEachTest, message, resetState, signedInWith } from "./testClient";
import { keepDrafts, readDrafts } from "./drafts";
import * as state from "./state";

let stop: () => void;
freshStateEachTest();
beforeEach(() => {
  localStorage.clear();
  signedInWith(chat("c1", "Project Team"), chat("c2", "Борис"));
  stop = keepDrafts();
});
afterEach(() => stop());

const open = (id: string) => (state.activeConversationId.value = id);

describe("drafts", () => {
  it("each conversation keeps its own unsent text across switches", () => {
    state.composerText.value = "для команды";
    open("c2");
    expect(state.composerText.value).toBe("");
    state.composerText.value = "для Бориса";
    open("c1");
    expect(state.composerText.value).toBe("для команды");
    open("c2");
    expect(state.composerText.value).toBe("для Бориса");
  });

  it("survive a restart, and are the user's own", () => {
    state.composerText.value = "черновик";
    open("c2");
    stop();

    resetState();
    signedInWith(chat("c1", "Project Team"));
    stop = keepDrafts();
    expect(state.composerText.value).toBe("черновик");

    state.session.value = { token: "tok-2", user: { username: "boris" } };
    expect(state.composerText.value).toBe("");
    expect(readDrafts("Вика")).toEqual({ c1: "черновик" });
  });

  it("a sent or emptied text leaves no draft; an edit's text is not kept as one", () => {
    state.composerText.value = "черновик";
    state.editTarget.value = { id: "5", text: "старое" };
    state.composerText.value = "старое, правка";
    expect(readDrafts("Вика")).toEqual({ c1: "черновик" });

    state.editTarget.value = null;
    state.composerText.value = "";
    expect(readDrafts("Вика")).toEqual({});
  });

  it("a reply or an edit ends with its conversation", () => {
    const answered = message("1", "Привет");
    state.replyTarget.value = { id: answered.id, author: "Анна", text: answered.text };
    state.editTarget.value = { id: "5", text: "старое" };
    open("c2");
    expect([state.replyTarget.value, state.editTarget.value]).toEqual([null, null]);
  });
});
