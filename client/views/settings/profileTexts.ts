// The texts of the profile and updates dialog.
import type { Session, VersionInfo } from "../../data/types";

export function accountName(session: Session | null): string {
  if (!session) return "Гостевой предпросмотр";
  return session.user?.name || session.user?.username || "Аккаунт VELK";
}

export function accountLine(session: Session | null): string {
  if (!session) {
    return "Войдите под своим аккаунтом (email, ник или телефон), чтобы загрузить ваши чаты.";
  }
  return session.user?.email || "Выполнен вход через единый аккаунт сайта";
}

export function versionLine(info: VersionInfo | null): string {
  return info?.hasClientUpdate
    ? `Доступна новая версия клиента ${info.latestClientVersion}!`
    : "Установлена актуальная версия клиента.";
}

/** What the install row says under the buttons, if anything. */
export interface InstallStatus {
  text: string;
  failed: boolean;
}

/** How the known update comes to a package-managed copy, or why installing it failed. */
export function installStatus(
  info: VersionInfo | null,
  failure: string | null,
): InstallStatus | null {
  if (info?.hasClientUpdate && info.packageManaged) {
    return { text: "Обновление придёт через менеджер пакетов системы.", failed: false };
  }
  if (installAction(info) && failure) {
    return { text: `Не удалось установить обновление: ${failure}`, failed: true };
  }
  return null;
}

/** The install action, when the updater itself found the newer version. */
export function installAction(info: VersionInfo | null): (() => Promise<void>) | null {
  return info?.hasClientUpdate && info.installUpdate ? info.installUpdate : null;
}
