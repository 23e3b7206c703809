import { catalogueDialogOpen, catalogueGroups } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import { joinFromCatalogue } from "../../data/groupActions";
import { catalogueSubtitle } from "./labels";

const close = () => (catalogueDialogOpen.value = false);

export function CatalogueDialog() {
  const groups = catalogueGroups.value;
  return (
    <DialogFrame
      title="Каталог групп и каналов"
      onClose={close}
      testId="catalogue-dialog"
      scroll="80"
    >
      {groups.length === 0 ? (
        <div class="manage-empty">Открытых групп пока нет</div>
      ) : (
        <div class="manage-list">
          {groups.map((group) => (
            <div key={group.id} class="card manage-card" data-testid="catalogue-card">
              <div class="manage-card__text">
                <div class="manage-card__title">{group.title}</div>
                <div class="manage-card__sub">{catalogueSubtitle(group)}</div>
              </div>
              {!group.is_member && (
                <button
                  type="button"
                  class="btn-primary"
                  data-testid="catalogue-join"
                  onClick={() => void joinFromCatalogue(group.id)}
                >
                  Вступить
                </button>
              )}
            </div>
          ))}
        </div>
      )}
    </DialogFrame>
  );
}
