import { Link } from "lucide-preact";
import { inviteUrl } from "../../data/state";
import { createInvitation } from "../../data/groupInfoActions";

export function InviteSection() {
  return (
    <div class="info-section">
      <button
        type="button"
        class="btn-secondary"
        data-testid="info-invite"
        onClick={() => void createInvitation()}
      >
        <Link size={15} />
        Создать приглашение в чат
      </button>
      {inviteUrl.value && (
        <input
          class="field"
          readOnly
          data-testid="info-invite-url"
          value={inviteUrl.value}
          onClick={(e) => e.currentTarget.select()}
        />
      )}
    </div>
  );
}
