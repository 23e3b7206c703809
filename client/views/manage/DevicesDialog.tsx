import { Trash2 } from "lucide-preact";
import { devices, devicesDialogOpen } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { disconnectDevice } from "../../data/deviceActions";
import { signedInToken } from "../../data/signedIn";
import { deviceCaption, deviceName, devicesTitle } from "./labels";

const close = () => (devicesDialogOpen.value = false);

export function DevicesDialog() {
  const list = devices.value;
  const signedIn = signedInToken() !== null;
  return (
    <DialogFrame
      title={devicesTitle(list.length)}
      onClose={close}
      testId="devices-dialog"
      scroll="78"
    >
      {list.length === 0 ? (
        <div class="manage-empty">Текущее устройство: VELK Messenger (Desktop)</div>
      ) : (
        <div class="manage-list">
          {list.map((device) => (
            <div key={device.device_id} class="card manage-card" data-testid="device-card">
              <div class="manage-card__text">
                <div class="manage-card__title">{deviceName(device)}</div>
                <div class="manage-card__sub">{deviceCaption(device)}</div>
              </div>
              {signedIn && (
                <button
                  type="button"
                  class="manage-card__danger"
                  title="Отключить устройство"
                  aria-label="Отключить устройство"
                  data-testid="device-revoke"
                  onClick={() => void disconnectDevice(device.device_id)}
                >
                  <Trash2 size={15} />
                </button>
              )}
            </div>
          ))}
        </div>
      )}
    </DialogFrame>
  );
}
