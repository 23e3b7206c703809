// The main screen: sidebar, main column and, on demand, the information panel,
// with every floating menu and dialog above them.
import { closeAllMenus, rightPanelOpen } from "../../data/state";
import { DownloadNotices } from "../common/DownloadNotices";
import { Composer } from "../composer/Composer";
import { InfoPanel } from "../info/InfoPanel";
import { ManageLayer } from "../manage/ManageLayer";
import { SettingsDialogs } from "../settings/SettingsDialogs";
import { Timeline } from "../timeline/Timeline";
import { ChatHeader } from "./ChatHeader";
import { Sidebar } from "./Sidebar";
import "./layout.css";

export function MainLayout() {
  return (
    <div
      class="main-screen"
      data-testid="main-screen"
      onClick={closeAllMenus}
      onContextMenu={(event) => event.preventDefault()}
    >
      <Sidebar />
      <main class="main-column" data-testid="main-column">
        <ChatHeader />
        <Timeline />
        <Composer />
      </main>
      {rightPanelOpen.value && (
        <div class="info-column" data-testid="info-column">
          <InfoPanel />
        </div>
      )}
      <SettingsDialogs />
      <ManageLayer />
      <DownloadNotices />
    </div>
  );
}
