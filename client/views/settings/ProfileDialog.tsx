import { LogOut, RefreshCw, User } from "lucide-preact";
import { CLIENT_VERSION } from "../../data/config";
import { reloadAll } from "../../data/flows";
import { signOut } from "../../data/sessionFlow";
import { profileDialogOpen, session, versionInfo } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { installFailure, installOnce } from "./installOnce";
import {
  accountLine,
  accountName,
  installAction,
  installStatus,
  versionLine,
} from "./profileTexts";

export function ProfileDialog() {
  const current = session.value;
  const info = versionInfo.value;
  const install = installAction(info);
  const status = installStatus(info, installFailure.value);
  const logo = (
    <img class="settings-logo" src="/velk_mark_light.png" alt="VELK" width={26} height={26} />
  );
  return (
    <DialogFrame
      title="Профиль и обновления"
      onClose={() => (profileDialogOpen.value = false)}
      testId="profile-dialog"
      headStart={logo}
    >
      <div class="card settings-card">
        <User size={18} class="settings-card__icon" />
        <div class="settings-card__text">
          <div class="settings-card__title" data-testid="profile-account-name">
            {accountName(current)}
          </div>
          <div class="settings-card__line" data-testid="profile-account-line">
            {accountLine(current)}
          </div>
        </div>
      </div>
      <div class="card settings-card">
        <RefreshCw size={18} class="settings-card__icon" />
        <div class="settings-card__text">
          <div class="settings-card__title">Обновление клиента • v{CLIENT_VERSION}</div>
          <div class="settings-card__line" data-testid="profile-version-line">
            {versionLine(info)}
          </div>
        </div>
      </div>
      <div class="settings-buttons">
        <button
          type="button"
          class="btn-secondary"
          data-testid="profile-sign-out"
          onClick={() => void signOut()}
        >
          <LogOut size={15} />
          {current ? "Выйти из аккаунта" : "Перейти ко входу"}
        </button>
        {/* Keyed apart: a press meant for the check must never reach the install that replaces it. */}
        {install ? (
          <button
            key="install"
            type="button"
            class="btn-primary"
            data-testid="profile-install"
            onClick={() => void installOnce(install)}
          >
            Установить v{info?.latestClientVersion}
          </button>
        ) : (
          <button
            key="check"
            type="button"
            class="btn-primary"
            data-testid="profile-check"
            onClick={() => void reloadAll(session.value)}
          >
            Проверить обновления
          </button>
        )}
      </div>
      {status && (
        <div
          class={status.failed ? "settings-note danger-text" : "settings-note"}
          data-testid="profile-install-status"
          role="status"
        >
          {status.text}
        </div>
      )}
    </DialogFrame>
  );
}
