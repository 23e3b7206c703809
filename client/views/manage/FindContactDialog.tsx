import {
  contactSearchDialogOpen,
  contactSearchQuery,
  contactSearchResults,
} from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { searchContacts } from "../../data/contactSearch";
import { contactHandle, contactName } from "./labels";
import { useAutoFocus } from "./useAutoFocus";

const close = () => (contactSearchDialogOpen.value = false);
const search = () => void searchContacts(contactSearchQuery.value);

export function FindContactDialog() {
  const input = useAutoFocus<HTMLInputElement>();
  return (
    <DialogFrame title="Найти собеседника" onClose={close} testId="find-contact-dialog">
      <div class="manage-row">
        <input
          ref={input}
          class="field"
          placeholder="Телефон, @никнейм или имя"
          data-testid="find-contact-query"
          value={contactSearchQuery.value}
          onInput={(e) => (contactSearchQuery.value = e.currentTarget.value)}
          onKeyDown={(e) => e.key === "Enter" && search()}
        />
        <button
          type="button"
          class="btn-primary"
          data-testid="find-contact-submit"
          onClick={search}
        >
          Найти
        </button>
      </div>
      <div class="manage-list manage-list--contacts">
        {contactSearchResults.value.map((user, index) => {
          const handle = contactHandle(user);
          return (
            <div
              key={user.user_id ?? user.id ?? index}
              class="card manage-card"
              data-testid="contact-card"
            >
              <div class="manage-card__text">
                <div class="manage-card__title">{contactName(user)}</div>
                {handle && <div class="manage-card__sub">{handle}</div>}
              </div>
            </div>
          );
        })}
      </div>
    </DialogFrame>
  );
}
