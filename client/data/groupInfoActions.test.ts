import { describe, expect, it, vi } from "vitest";
import type { FakeHost } from "./fakeHost";
import {
  createTopicDialogOpen,
  createTopicError,
  defaultGroupSettingsForm,
  groupSettingsForm,
  infoNotice,
  inviteUrl,
  newTopicIcon,
  newTopicTitle,
  topics,
} from "./state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  serviceCalls,
  signedInWith,
} from "../views/manage/testSupport";
import {
  createInvitation,
  createTopicFromDialog,
  createTopicFromPanel,
  saveGroupSettings,
} from "./groupInfoActions";

const GROUP = "/v2/comm/v1/groups/g1";
let host: FakeHost | undefined;

freshStateEachTest();

describe("invitation", () => {
  it("shows and copies a new link", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService({
      [`POST ${GROUP}/invites`]: () => httpAnswer(200, { url: "https://velk.test/j/abc" }),
    });
    // The write starts at the click: the webview refuses writes once the click is long past.
    const write = vi.spyOn(navigator.clipboard, "write");
    const done = createInvitation();
    expect(write).toHaveBeenCalledTimes(1);
    await done;
    write.mockRestore();
    expect(inviteUrl.value).toBe("https://velk.test/j/abc");
    expect(infoNotice.value).toBe("Ссылка-приглашение создана и скопирована");
    expect(await navigator.clipboard.readText()).toBe("https://velk.test/j/abc");
  });

  it("shows a new link the clipboard refused, saying it was not copied", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService({
      [`POST ${GROUP}/invites`]: () => httpAnswer(200, { url: "https://velk.test/j/abc" }),
    });
    const refusal = vi
      .spyOn(navigator.clipboard, "write")
      .mockRejectedValueOnce(new DOMException("not allowed", "NotAllowedError"));
    try {
      await createInvitation();
    } finally {
      refusal.mockRestore();
    }
    expect(inviteUrl.value).toBe("https://velk.test/j/abc");
    expect(infoNotice.value).toBe("Ссылка-приглашение создана, но не скопирована");
  });

  it("keeps the old link and shows the failure", async () => {
    signedInWith(chat("g1", "Project Team"));
    inviteUrl.value = "https://velk.test/j/old";
    host = fakeService({ [`POST ${GROUP}/invites`]: () => httpAnswer(200, {}) });
    await createInvitation();
    expect(inviteUrl.value).toBe("https://velk.test/j/old");
    expect(infoNotice.value).toBe("HTTP 200");
  });
});

describe("topic creation", () => {
  const routes = (createAnswer = httpAnswer(200, { topic: { id: "t2" } })) => ({
    [`POST ${GROUP}/topics`]: () => createAnswer,
    [`GET ${GROUP}/topics`]: () =>
      httpAnswer(200, {
        items: [
          { id: "general", title: "Общее", icon: "💬" },
          { id: "t2", title: "Релизы", icon: "🔥" },
        ],
      }),
  });

  it("from the panel: sends the trimmed title and icon, empties the title and refreshes the topics", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService(routes());
    newTopicTitle.value = "  Релизы ";
    newTopicIcon.value = "🔥";
    await createTopicFromPanel();
    expect(serviceCalls(host)[0].json).toEqual({ title: "Релизы", icon: "🔥" });
    expect([newTopicTitle.value, newTopicIcon.value]).toEqual(["", "🔥"]);
    expect(topics.value.map((t) => t.id)).toEqual(["general", "t2"]);
    expect(infoNotice.value).toBe("Тема создана");
  });

  it("from the panel: a blank title sends nothing, a refusal keeps the title", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService(routes(httpAnswer(403, { detail: "Нет прав" })));
    newTopicTitle.value = "   ";
    await createTopicFromPanel();
    expect(serviceCalls(host)).toEqual([]);
    newTopicTitle.value = "Релизы";
    await createTopicFromPanel();
    expect(newTopicTitle.value).toBe("Релизы");
    expect(infoNotice.value).toBe("Нет прав");
  });

  it("from the dialog: closes on success, stays open with the error on failure", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService(routes(httpAnswer(500, {})));
    createTopicDialogOpen.value = true;
    newTopicTitle.value = "Релизы";
    await createTopicFromDialog();
    expect([createTopicDialogOpen.value, createTopicError.value]).toEqual([true, "HTTP 500"]);
    host.uninstall();
    host = fakeService(routes());
    await createTopicFromDialog();
    expect([createTopicDialogOpen.value, createTopicError.value, newTopicTitle.value]).toEqual([
      false,
      null,
      "",
    ]);
    expect(topics.value).toHaveLength(2);
  });
});

describe("saving group settings", () => {
  it("sends the form for a general conversation without access fields, then reloads the group", async () => {
    signedInWith(chat("g1", "Общий чат", "general"));
    host = fakeService({
      [`PATCH ${GROUP}`]: () => httpAnswer(200, {}),
      [`GET ${GROUP}`]: () => httpAnswer(200, { group: { title: "Новое имя", my_role: "owner" } }),
      "GET /v2/comm/v1/conversations/g1/messages": () => httpAnswer(200, []),
    });
    groupSettingsForm.value = {
      ...defaultGroupSettingsForm(),
      title: " Новое имя ",
      description: " о нас ",
    };
    inviteUrl.value = "https://velk.test/j/old";
    await saveGroupSettings();
    const patch = serviceCalls(host).find((c) => c.line === `PATCH ${GROUP}`);
    expect(patch?.json).toEqual({
      title: "Новое имя",
      description: "о нас",
      comments_enabled: true,
      default_permissions: defaultGroupSettingsForm().permissions,
    });
    expect(groupSettingsForm.value.title).toBe("Новое имя");
    // The reload clears the notice and the link again.
    expect([infoNotice.value, inviteUrl.value]).toEqual([null, null]);
  });

  it("keeps the user's edits and shows the failure", async () => {
    signedInWith(chat("g1", "Project Team"));
    host = fakeService({
      [`PATCH ${GROUP}`]: () => httpAnswer(400, { detail: "Слишком длинное название" }),
    });
    const edited = { ...defaultGroupSettingsForm(), title: "x".repeat(300) };
    groupSettingsForm.value = edited;
    await saveGroupSettings();
    expect(infoNotice.value).toBe("Слишком длинное название");
    expect(groupSettingsForm.value).toEqual(edited);
  });
});
