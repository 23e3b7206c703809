import { describe, expect, it } from "vitest";
import type { AttachmentRecord, GroupRecord } from "../../data/types";
import { infoSections, memberBadge, memberName, roleLine, splitAttachments } from "./panelRules";

const owner: GroupRecord = { my_role: "owner" };

describe("infoSections", () => {
  it.each([
    // kind, signed in, group, may create topics → invite, topics, settings, access choices, topics switch
    ["group", true, owner, true, [true, true, true, true, true]],
    ["channel", true, owner, true, [true, false, true, true, false]],
    ["general", true, owner, true, [false, false, true, false, false]],
    ["direct", true, null, false, [false, false, false, false, false]],
    ["group", false, owner, true, [false, false, false, false, false]],
    ["group", true, { my_role: "member" }, false, [true, false, false, false, false]],
    [
      "group",
      true,
      { my_role: "member", can_manage: true },
      false,
      [true, false, true, true, true],
    ],
    ["group", true, { my_role: "admin" }, false, [true, false, true, true, true]],
  ] as const)("%s, signed in %s, %j, topics %s", (kind, signedIn, group, canCreate, expected) => {
    const s = infoSections(kind, signedIn, group, canCreate);
    expect([s.invite, s.topics, s.settings, s.accessChoices, s.topicsSwitch]).toEqual(expected);
  });
});

describe("card and member texts", () => {
  it.each([
    [null, null],
    [{ visibility: "open" }, null],
    [{ my_role: "member" }, "Ваша роль: member"],
    [{ my_role: "owner", visibility: "open" }, "Ваша роль: owner • Публичный"],
    [{ my_role: "admin", visibility: "public" }, "Ваша роль: admin • Публичный"],
    [{ my_role: "moderator", visibility: "private" }, "Ваша роль: moderator • Закрытый"],
  ])("role line of %j is %j", (group, line) => {
    expect(roleLine(group)).toBe(line);
  });

  it.each([
    [{ id: "1", display_name: "Анна", name: "anna", role: "admin" }, "Анна", "admin"],
    [{ id: "2", display_name: "", name: "Борис", role: "member" }, "Борис", null],
    [{ id: "3", username: "vera" }, "vera", null],
    [{ id: "4" }, "Участник", null],
  ])("member %j shows %j with badge %j", (member, name, badge) => {
    expect(memberName(member)).toBe(name);
    expect(memberBadge(member)).toBe(badge);
  });
});

describe("splitAttachments", () => {
  const file = (id: string, media_type: string): AttachmentRecord => ({
    id,
    media_type,
    filename: id,
    size: 1,
    url: `/a/${id}`,
  });

  it("puts photos and videos under media and everything else, audio included, under files", () => {
    const messages = [
      { attachments: [file("p1", "IMAGE/PNG"), file("doc", "application/pdf")] },
      {
        attachments: [
          file("v1", "video/mp4"),
          file("song", "audio/mpeg"),
          file("p2", "image/jpeg"),
        ],
      },
    ];
    const { media, files } = splitAttachments(messages);
    expect(media.map((a) => a.id)).toEqual(["p1", "v1", "p2"]);
    expect(files.map((a) => a.id)).toEqual(["doc", "song"]);
  });
});
