import { PREFERENCE_KEYS } from "../../data/preferences";
import { signOut } from "../../data/sessionFlow";
import { autoSignInEnabled, privacyDialogOpen } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { storeSwitch } from "./NotificationsDialog";
import { SwitchRow } from "./SwitchRow";

const close = () => (privacyDialogOpen.value = false);

function endSessionAndSignOut(): void {
  close();
  void signOut();
}

export function PrivacyDialog() {
  return (
    <DialogFrame title="Приватность и сохранность" onClose={close} testId="privacy-dialog">
      <SwitchRow
        label="Сохранять сессию для автоматического входа"
        checked={autoSignInEnabled.value}
        onChange={(on) => storeSwitch(autoSignInEnabled, PREFERENCE_KEYS.autoSignIn, on)}
        testId="privacy-autologin"
      />
      <div class="card settings-info">
        <div class="settings-info__title">Локальные данные и кэш</div>
        <div class="settings-info__text">
          Пароль и токен хранятся только на этом устройстве. Вы можете в любой момент сбросить
          сессию или локальные шаблоны.
        </div>
      </div>
      <div class="settings-buttons">
        <button
          type="button"
          class="btn-secondary danger-text"
          data-testid="privacy-sign-out"
          onClick={endSessionAndSignOut}
        >
          Завершить сессию и выйти
        </button>
        <button type="button" class="btn-secondary" data-testid="privacy-close" onClick={close}>
          Закрыть
        </button>
      </div>
    </DialogFrame>
  );
}
