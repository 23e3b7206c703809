import type { CatalogueEntry, DeviceRecord, UserSearchResult } from "../../data/types";

export function catalogueSubtitle(entry: CatalogueEntry): string {
  return entry.description || `${entry.members_count ?? 0} участн.`;
}

export function contactName(user: UserSearchResult): string {
  return user.display_name || user.name || "Пользователь";
}

/** "@nickname", or empty when the user has no handle. */
export function contactHandle(user: UserSearchResult): string {
  const handle = user.nickname || user.username;
  return handle ? `@${handle}` : "";
}

export function deviceName(device: DeviceRecord): string {
  return device.device_name || "Устройство";
}

/** Local date and time in the user's usual short form; an unreadable time is shown as received. */
export function formatSeenAt(value: string, locale?: string): string {
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return date.toLocaleString(locale, { dateStyle: "short", timeStyle: "short" });
}

export function deviceCaption(device: DeviceRecord, locale?: string): string {
  const seen = device.last_seen_at ? formatSeenAt(device.last_seen_at, locale) : "Активно";
  return `ID: ${(device.device_id ?? "").slice(0, 12)}... • ${seen}`;
}

export function devicesTitle(count: number): string {
  return `Мои устройства (${count})`;
}
