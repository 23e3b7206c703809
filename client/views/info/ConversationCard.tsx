import { activeConversation, groupInfo } from "../../data/state";
import { Avatar } from "../common/Avatar";
import { roleLine } from "./panelRules";

export function ConversationCard() {
  const conversation = activeConversation.value;
  const group = groupInfo.value;
  const role = roleLine(group);
  const description = group?.description || conversation.pinnedText;
  return (
    <div class="info-card" data-testid="info-card">
      <Avatar conversation={conversation} size={72} initialsSize={24} />
      <div class="info-card__name" data-testid="info-card-name">
        {group?.title || conversation.title}
      </div>
      <div class="info-card__status">{conversation.status}</div>
      {role && (
        <div class="info-card__role" data-testid="info-card-role">
          {role}
        </div>
      )}
      {description && <div class="info-card__description">{description}</div>}
    </div>
  );
}
