// The three settings dialogs behind the main menu, each shown while its flag is set.
import { notificationsDialogOpen, privacyDialogOpen, profileDialogOpen } from "../../data/state";
import { NotificationsDialog } from "./NotificationsDialog";
import { PrivacyDialog } from "./PrivacyDialog";
import { ProfileDialog } from "./ProfileDialog";
import "./settings.css";

export function SettingsDialogs() {
  return (
    <>
      {profileDialogOpen.value && <ProfileDialog />}
      {notificationsDialogOpen.value && <NotificationsDialog />}
      {privacyDialogOpen.value && <PrivacyDialog />}
    </>
  );
}
