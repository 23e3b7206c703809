// The header of the main column: who the open conversation is, and its five controls.
import { ListChecks, PanelRight, Phone, Search } from "lucide-preact";
import {
  activeConversation,
  chatSearchOpen,
  chatSearchQuery,
  liveConnected,
  profileDialogOpen,
  rightPanelOpen,
  session,
} from "../../data/state";
import { Avatar } from "../common/Avatar";
import { IconButton } from "../common/IconButton";
import { submitComposer } from "../../data/submitComposer";
import { openThreadSummary } from "../insights/openThread";
import { connectionPillText } from "./rowTexts";

const CALL_TEXT = "📞 Инициирован защищённый звонок";

const toggleRightPanel = () => (rightPanelOpen.value = !rightPanelOpen.value);

function toggleChatSearch(): void {
  chatSearchOpen.value = !chatSearchOpen.value;
  chatSearchQuery.value = "";
}

export function ChatHeader() {
  const conversation = activeConversation.value;
  const live = liveConnected.value;
  return (
    <header class="chat-header" data-testid="chat-header">
      <div
        class="chat-header__who"
        role="button"
        tabIndex={0}
        data-testid="chat-header-who"
        onClick={toggleRightPanel}
        onKeyDown={(event) => event.key === "Enter" && toggleRightPanel()}
      >
        <Avatar conversation={conversation} size={38} initialsSize={14} />
        <div class="chat-header__text">
          <div class="chat-header__title" data-testid="chat-header-title">
            {conversation.title}
          </div>
          <div
            class={
              conversation.p2p
                ? "chat-header__status chat-header__status--p2p"
                : "chat-header__status"
            }
            data-testid="chat-header-status"
          >
            {conversation.status}
          </div>
        </div>
      </div>
      <div class="chat-header__controls">
        <button
          type="button"
          class={live ? "connection-pill connection-pill--live" : "connection-pill"}
          title="Статус аккаунта"
          data-testid="connection-pill"
          onClick={() => (profileDialogOpen.value = true)}
        >
          {connectionPillText(live, session.value)}
        </button>
        <IconButton
          icon={ListChecks}
          title="Что я пропустил (сводка ветки)"
          onClick={openThreadSummary}
          testId="summary-button"
        />
        <IconButton
          icon={Search}
          title="Поиск сообщений в чате"
          active={chatSearchOpen.value}
          onClick={toggleChatSearch}
          testId="chat-search-button"
        />
        <IconButton
          icon={Phone}
          title="P2P звонок"
          onClick={() => submitComposer(CALL_TEXT)}
          testId="call-button"
        />
        <IconButton
          icon={PanelRight}
          title="Информация о чате"
          active={rightPanelOpen.value}
          onClick={toggleRightPanel}
          testId="info-button"
        />
      </div>
    </header>
  );
}
