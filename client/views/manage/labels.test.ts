import { describe, expect, it } from "vitest";
import {
  catalogueSubtitle,
  contactHandle,
  contactName,
  deviceCaption,
  deviceName,
  formatSeenAt,
} from "./labels";

describe("manage labels", () => {
  it.each([
    [{ id: "g", title: "Клуб", description: "Про книги", members_count: 5 }, "Про книги"],
    [{ id: "g", title: "Клуб", description: "", members_count: 12 }, "12 участн."],
    [{ id: "g", title: "Клуб" }, "0 участн."],
  ])("catalogue card %j reads %j", (entry, text) => {
    expect(catalogueSubtitle(entry)).toBe(text);
  });

  it.each([
    [{ display_name: "Анна", name: "anna", nickname: "ann", username: "u" }, "Анна", "@ann"],
    [{ name: "Борис", username: "boris" }, "Борис", "@boris"],
    [{ id: "7" }, "Пользователь", ""],
  ])("contact %j reads %j and %j", (user, name, handle) => {
    expect(contactName(user)).toBe(name);
    expect(contactHandle(user)).toBe(handle);
  });

  it.each([
    [
      { device_id: "0123456789abcdef", device_name: "Ноутбук" },
      "Ноутбук",
      "ID: 0123456789ab... • Активно",
    ],
    [{ device_id: "short", device_name: "" }, "Устройство", "ID: short... • Активно"],
  ])("device %j", (device, name, caption) => {
    expect(deviceName(device)).toBe(name);
    expect(deviceCaption(device)).toBe(caption);
  });

  it("shows the last-seen time in local form, or as received when unreadable", () => {
    const seen = "2026-03-05T10:07:00Z";
    expect(deviceCaption({ device_id: "d1", device_name: "", last_seen_at: seen }, "ru-RU")).toBe(
      `ID: d1... • ${formatSeenAt(seen, "ru-RU")}`,
    );
    expect(formatSeenAt(seen, "ru-RU")).toMatch(/^05\.03\.2026, \d\d:07$/);
    expect(formatSeenAt("вчера")).toBe("вчера");
  });
});
