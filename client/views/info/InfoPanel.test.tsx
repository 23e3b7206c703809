import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, describe, expect, it } from "vitest";
import {
  activeTopicId,
  canCreateTopics,
  createTopicDialogOpen,
  groupInfo,
  members,
  rightPanelTab,
  topics,
} from "../../data/state";
import type { AttachmentRecord, MemberRecord } from "../../data/types";
import { ManageLayer } from "../manage/ManageLayer";
import { chat, freshStateEachTest, message, settle, signedInWith } from "../manage/testSupport";
import { InfoPanel } from "./InfoPanel";

freshStateEachTest();
afterEach(cleanup);

const has = (testId: string) => screen.queryByTestId(testId) !== null;

describe("information panel, info tab", () => {
  it.each([
    // kind, invite button, topic section, access choices, topics switch
    ["group", true, true, true, true],
    ["channel", true, false, true, false],
    ["general", false, false, false, false],
  ])("a managed %s conversation", (kind, invite, topicSection, access, topicsSwitch) => {
    signedInWith(chat("g1", "Project Team", kind));
    groupInfo.value = { my_role: "owner", visibility: "open" };
    canCreateTopics.value = true;
    render(<InfoPanel />);
    expect(has("info-invite")).toBe(invite);
    expect(has("info-topics")).toBe(topicSection);
    expect(has("settings-visibility")).toBe(access);
    expect(has("settings-join-mode")).toBe(access);
    expect(has("settings-topics")).toBe(topicsSwitch);
    expect(screen.getByTestId("info-card-role").textContent).toBe("Ваша роль: owner • Публичный");
  });

  it("counts every member and lists the first 30", () => {
    signedInWith(chat("g1", "Project Team"));
    members.value = Array.from({ length: 45 }, (_, i): MemberRecord => ({
      id: `u${i}`,
      name: `Участник ${i}`,
    }));
    render(<InfoPanel />);
    expect(screen.getByText("Участники (45)")).toBeTruthy();
    expect(screen.getAllByTestId("info-member")).toHaveLength(30);
  });

  it("shares the new topic's title between the panel and the create-topic dialog", async () => {
    signedInWith(chat("g1", "Project Team"));
    canCreateTopics.value = true;
    render(
      <>
        <InfoPanel />
        <ManageLayer />
      </>,
    );
    fireEvent.input(screen.getByTestId("info-topic-title"), { target: { value: "Релизы" } });
    createTopicDialogOpen.value = true;
    await settle();
    expect((screen.getByTestId("create-topic-title") as HTMLInputElement).value).toBe("Релизы");
  });
});

describe("information panel, thread tabs", () => {
  const file = (id: string, media_type: string): AttachmentRecord => ({
    id,
    media_type,
    filename: `${id}.bin`,
    size: 2048,
    url: `/v2/comm/v1/attachments/${id}`,
  });

  it("lists only the selected topic's photos and the distinct links", () => {
    signedInWith(
      chat("g1", "Project Team", "group", {
        messages: [
          message("m1", "см. https://velk.test/a", { attachments: [file("p1", "image/png")] }),
          message("m2", "https://velk.test/a и https://velk.test/b", {
            topicId: "t1",
            attachments: [file("p2", "image/jpeg"), file("doc", "application/pdf")],
          }),
        ],
      }),
    );
    topics.value = [
      { id: "general", title: "Общее", icon: "💬" },
      { id: "t1", title: "Релизы", icon: "🔥" },
    ];
    activeTopicId.value = "t1";
    rightPanelTab.value = "media";
    const { rerender } = render(<InfoPanel />);
    expect(screen.getAllByTestId("info-media-item")).toHaveLength(1);
    fireEvent.click(screen.getByTestId("info-tab-links"));
    rerender(<InfoPanel />);
    expect(screen.getAllByTestId("info-link").map((e) => e.textContent)).toEqual([
      "https://velk.test/a",
      "https://velk.test/b",
    ]);
    activeTopicId.value = "general";
    fireEvent.click(screen.getByTestId("info-tab-files"));
    rerender(<InfoPanel />);
    expect(screen.getByText("Документов пока нет")).toBeTruthy();
  });
});
