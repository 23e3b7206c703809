import { members } from "../../data/state";
import { MEMBER_ROWS_LIMIT, memberBadge, memberName } from "./panelRules";

export function MemberList() {
  const list = members.value;
  return (
    <div class="info-section info-section--divided" data-testid="info-members">
      <h3 class="info-heading">Участники ({list.length})</h3>
      {list.slice(0, MEMBER_ROWS_LIMIT).map((member, index) => {
        const badge = memberBadge(member);
        return (
          <div key={member.id ?? index} class="info-member" data-testid="info-member">
            <span class="info-member__name">{memberName(member)}</span>
            {badge && <span class="info-member__role">{badge}</span>}
          </div>
        );
      })}
    </div>
  );
}
