import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { installFakeHost, type FakeHost } from "../../data/fakeHost";
import * as state from "../../data/state";
import type { VersionInfo } from "../../data/types";
import { checkClientVersion } from "../../data/versionCheck";
import { installFailure } from "./installOnce";
import { SettingsDialogs } from "./SettingsDialogs";

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost();
  host.on("credentials_remove", () => null);
  host.on("set_auth_token", () => null);
  host.on("plugin:updater|check", () => null);
  state.session.value = null;
  state.guestPreview.value = true;
  state.versionInfo.value = null;
  installFailure.value = null;
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  host.uninstall();
  state.profileDialogOpen.value = false;
  state.notificationsDialogOpen.value = false;
  state.privacyDialogOpen.value = false;
});

const flush = () => act(() => new Promise((settle) => setTimeout(settle, 0)));

function version(extra: Partial<VersionInfo>): VersionInfo {
  return {
    clientVersion: "0.1.0",
    latestClientVersion: "0.1.0",
    hasClientUpdate: false,
    installUpdate: null,
    packageManaged: false,
    downloadUrl: null,
    checkedAt: "",
    source: "server",
    ...extra,
  };
}

describe("profile and updates dialog", () => {
  it("in guest preview shows the guest texts and leads to the sign-in screen", async () => {
    state.profileDialogOpen.value = true;
    render(<SettingsDialogs />);
    expect(screen.getByRole("dialog", { name: "Профиль и обновления" })).toBeTruthy();
    expect(screen.getByTestId("profile-account-name").textContent).toBe("Гостевой предпросмотр");
    expect(screen.getByTestId("profile-version-line").textContent).toBe(
      "Установлена актуальная версия клиента.",
    );
    fireEvent.click(screen.getByText("Перейти ко входу"));
    await flush();
    expect(state.guestPreview.value).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    [
      "signed in with every field",
      { name: "Анна", username: "anna", email: "a@x.ru" },
      "Анна",
      "a@x.ru",
    ],
    [
      "signed in with a nickname only",
      { username: "anna" },
      "anna",
      "Выполнен вход через единый аккаунт сайта",
    ],
    ["signed in with no names", {}, "Аккаунт VELK", "Выполнен вход через единый аккаунт сайта"],
  ])("%s", (_name, user, title, line) => {
    state.session.value = { token: "tok", user };
    state.profileDialogOpen.value = true;
    render(<SettingsDialogs />);
    expect(screen.getByTestId("profile-account-name").textContent).toBe(title);
    expect(screen.getByTestId("profile-account-line").textContent).toBe(line);
    expect(screen.getByTestId("profile-sign-out").textContent).toBe("Выйти из аккаунта");
  });

  it("offers installing only when the updater found the version, else the check", async () => {
    const install = vi.fn(() => Promise.reject(new Error("download failed")));
    state.profileDialogOpen.value = true;
    state.versionInfo.value = version({ hasClientUpdate: true, latestClientVersion: "0.2.0" });
    render(<SettingsDialogs />);
    expect(screen.getByTestId("profile-version-line").textContent).toBe(
      "Доступна новая версия клиента 0.2.0!",
    );
    const check = screen.getByTestId("profile-check");
    expect(check.textContent).toBe("Проверить обновления");

    await act(() => {
      state.versionInfo.value = version({
        hasClientUpdate: true,
        latestClientVersion: "0.2.0",
        installUpdate: install,
      });
    });
    // A press aimed at the check as the offer came in must not land on the install.
    expect(check.isConnected).toBe(false);
    fireEvent.click(screen.getByText("Установить v0.2.0"));
    fireEvent.click(screen.getByText("Установить v0.2.0"));
    await flush();
    expect(install).toHaveBeenCalledOnce();
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.getByTestId("profile-install-status").textContent).toBe(
      "Не удалось установить обновление: download failed",
    );
  });

  it.each([
    ["the host's reason", "The signature verification failed", "The signature verification failed"],
    ["a reason even when the host gives none", "", "причина неизвестна"],
  ])("shows a failed install with %s in the install row", async (_, hostText, shown) => {
    host.on("plugin:updater|check", () => ({ rid: 3, currentVersion: "0.1.0", version: "0.2.0" }));
    host.on("plugin:updater|download_and_install", () => {
      throw hostText;
    });
    state.versionInfo.value = await checkClientVersion("http://127.0.0.1:9");
    state.profileDialogOpen.value = true;
    render(<SettingsDialogs />);
    expect(screen.queryByTestId("profile-install-status")).toBeNull();

    fireEvent.click(screen.getByTestId("profile-install"));
    await flush();
    const status = screen.getByTestId("profile-install-status");
    expect(status.textContent).toBe(`Не удалось установить обновление: ${shown}`);
    expect(status.classList.contains("danger-text")).toBe(true);
    expect(screen.getByText("Установить v0.2.0")).toBeTruthy();
  });

  it("tells a package-managed copy that its package manager brings the update", async () => {
    host.on("plugin:updater|check", () => ({
      rid: 3,
      currentVersion: "0.1.0",
      version: "0.2.0",
      packageManaged: true,
    }));
    state.versionInfo.value = await checkClientVersion("http://127.0.0.1:9");
    state.profileDialogOpen.value = true;
    render(<SettingsDialogs />);
    expect(screen.getByTestId("profile-version-line").textContent).toBe(
      "Доступна новая версия клиента 0.2.0!",
    );
    expect(screen.queryByTestId("profile-install")).toBeNull();
    expect(screen.getByTestId("profile-check")).toBeTruthy();
    expect(screen.getByTestId("profile-install-status").textContent).toBe(
      "Обновление придёт через менеджер пакетов системы.",
    );
    expect(host.callsTo("plugin:updater|download_and_install")).toEqual([]);
  });
});

describe("notifications dialog", () => {
  it("shows stored switches, stores each change at once and counts muted folders", () => {
    state.notifSound.value = true;
    state.notifDesktop.value = false;
    state.mutedFolderIds.value = ["f1", "deleted"];
    state.notificationsDialogOpen.value = true;
    render(<SettingsDialogs />);
    const sound = screen.getByLabelText("Звук входящих сообщений") as HTMLInputElement;
    const desktop = screen.getByLabelText("Системные уведомления на экране") as HTMLInputElement;
    expect([sound.checked, desktop.checked]).toEqual([true, false]);

    fireEvent.click(sound);
    fireEvent.click(desktop);
    expect(localStorage.getItem("velk_notif_sound")).toBe("0");
    expect(localStorage.getItem("velk_notif_desktop")).toBe("1");
    expect(screen.getByTestId("muted-folders-count").textContent).toBe("Заглушённых папок: 2");

    fireEvent.click(screen.getByText("Готово"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("privacy dialog", () => {
  it("stores the automatic sign-in switch and ends the session", async () => {
    state.session.value = { token: "tok", user: { name: "Анна" } };
    state.guestPreview.value = false;
    state.autoSignInEnabled.value = true;
    state.privacyDialogOpen.value = true;
    render(<SettingsDialogs />);
    fireEvent.click(screen.getByLabelText("Сохранять сессию для автоматического входа"));
    expect(localStorage.getItem("velk_privacy_autologin")).toBe("0");

    fireEvent.click(screen.getByText("Завершить сессию и выйти"));
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(state.session.value).toBeNull();
    expect(host.callsTo("set_auth_token").at(-1)?.args).toEqual({ token: "" });
  });
});
