import type { Signal } from "@preact/signals";
import { PREFERENCE_KEYS, writeSwitch } from "../../data/preferences";
import {
  mutedFolderIds,
  notifDesktop,
  notifPreview,
  notificationsDialogOpen,
  notifSound,
} from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { SwitchRow } from "./SwitchRow";

/** Changes a preference switch and stores it at once. */
export function storeSwitch(item: Signal<boolean>, key: string, on: boolean): void {
  item.value = on;
  writeSwitch(key, on);
}

const close = () => (notificationsDialogOpen.value = false);

export function NotificationsDialog() {
  return (
    <DialogFrame title="Уведомления" onClose={close} testId="notifications-dialog">
      <SwitchRow
        label="Звук входящих сообщений"
        checked={notifSound.value}
        onChange={(on) => storeSwitch(notifSound, PREFERENCE_KEYS.notifSound, on)}
        testId="notif-sound"
      />
      <SwitchRow
        label="Системные уведомления на экране"
        checked={notifDesktop.value}
        onChange={(on) => storeSwitch(notifDesktop, PREFERENCE_KEYS.notifDesktop, on)}
        testId="notif-desktop"
      />
      <SwitchRow
        label="Показывать текст сообщения в уведомлении"
        checked={notifPreview.value}
        onChange={(on) => storeSwitch(notifPreview, PREFERENCE_KEYS.notifPreview, on)}
        testId="notif-preview"
      />
      <div class="settings-note" data-testid="muted-folders-count">
        Заглушённых папок: {mutedFolderIds.value.length}
      </div>
      <div class="settings-buttons">
        <button type="button" class="btn-primary" data-testid="notifications-done" onClick={close}>
          Готово
        </button>
      </div>
    </DialogFrame>
  );
}
