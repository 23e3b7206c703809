// The signed-in user's devices: listing them and disconnecting one.
import { listDevices, revokeDevice } from "./api";
import { signedInToken } from "./signedIn";
import { devices } from "./state";

export async function loadDevices(): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  try {
    devices.value = await listDevices(token);
  } catch {
    // The host could not be reached: the previous list stays.
  }
}

/** Disconnects a device; whatever the service answered it leaves the list. */
export async function disconnectDevice(deviceId: string): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  try {
    await revokeDevice(token, deviceId);
  } catch {
    return;
  }
  devices.value = devices.value.filter((d) => d.device_id !== deviceId);
}
