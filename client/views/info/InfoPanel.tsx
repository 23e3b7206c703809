/** Right-hand information panel of the open conversation. */
import { X } from "lucide-preact";
import { rightPanelOpen, rightPanelTab } from "../../data/state";
import { IconButton } from "../common/IconButton";
import { InfoTab } from "./InfoTab";
import { INFO_TABS } from "./panelRules";
import { FilesTab, LinksTab, MediaTab } from "./ThreadTabs";
import "./info.css";

function PanelBody() {
  switch (rightPanelTab.value) {
    case "media":
      return <MediaTab />;
    case "files":
      return <FilesTab />;
    case "links":
      return <LinksTab />;
    default:
      return <InfoTab />;
  }
}

export function InfoPanel() {
  return (
    <aside class="info-panel" data-testid="info-panel">
      <div class="info-panel__head">
        <h2 class="info-panel__title">Информация о чате</h2>
        <IconButton
          icon={X}
          title="Закрыть"
          iconSize={18}
          testId="info-panel-close"
          onClick={() => (rightPanelOpen.value = false)}
        />
      </div>
      <div class="info-tabs" role="tablist">
        {INFO_TABS.map((tab) => (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={rightPanelTab.value === tab.id}
            class={rightPanelTab.value === tab.id ? "info-tab info-tab--active" : "info-tab"}
            data-testid={`info-tab-${tab.id}`}
            onClick={() => (rightPanelTab.value = tab.id)}
          >
            {tab.label}
          </button>
        ))}
      </div>
      <div class="info-panel__body scroll-y">
        <PanelBody />
      </div>
    </aside>
  );
}
