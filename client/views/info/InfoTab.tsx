import {
  activeConversation,
  canCreateTopics,
  groupInfo,
  infoNotice,
  members,
  session,
} from "../../data/state";
import { ConversationCard } from "./ConversationCard";
import { GroupSettingsSection } from "./GroupSettingsSection";
import { InviteSection } from "./InviteSection";
import { MemberList } from "./MemberList";
import { infoSections } from "./panelRules";
import { TopicSection } from "./TopicSection";

export function InfoTab() {
  const signedIn = !!session.value?.token;
  const sections = infoSections(
    activeConversation.value.kind,
    signedIn,
    groupInfo.value,
    canCreateTopics.value,
  );
  return (
    <>
      <ConversationCard />
      {infoNotice.value && (
        <div class="info-notice" data-testid="info-notice">
          {infoNotice.value}
        </div>
      )}
      {sections.invite && <InviteSection />}
      {sections.topics && <TopicSection />}
      {sections.settings && (
        <GroupSettingsSection
          accessChoices={sections.accessChoices}
          topicsSwitch={sections.topicsSwitch}
        />
      )}
      {members.value.length > 0 && <MemberList />}
    </>
  );
}
