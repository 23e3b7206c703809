/** Who reacted to a message and who has seen it, as the service tells. */
import { messageDetails } from "../../data/state";
import { formatClock } from "../../data/viewModels";
import { DialogFrame } from "../common/DialogFrame";

export function MessageDetailsDialog() {
  const details = messageDetails.value;
  if (!details) return null;
  return (
    <DialogFrame
      title="Просмотры и реакции"
      testId="message-details"
      scroll="80"
      onClose={() => (messageDetails.value = null)}
    >
      {details.loading ? (
        <div class="details__hint">Загрузка...</div>
      ) : (
        <>
          <div class="details__section">
            <div class="details__heading">Реакции ({details.reactions.length})</div>
            {details.reactions.length === 0 ? (
              <div class="details__hint">Реакций пока нет</div>
            ) : (
              details.reactions.map((r, i) => (
                <div class="details__row" key={i}>
                  <PersonName name={r.name} nickname={r.nickname} />
                  <span>{r.emoji}</span>
                </div>
              ))
            )}
          </div>
          <div class="details__section">
            <div class="details__heading">Просмотрели ({details.views.length})</div>
            {details.views.length === 0 ? (
              <div class="details__hint">Данных о просмотрах нет</div>
            ) : (
              details.views.map((v, i) => (
                <div class="details__row" key={v.id ?? i}>
                  <PersonName name={v.name} nickname={v.nickname} />
                  <span class="details__time">{formatClock(v.read_at)}</span>
                </div>
              ))
            )}
          </div>
        </>
      )}
    </DialogFrame>
  );
}

function PersonName({ name, nickname }: { name: string; nickname: string }) {
  return (
    <span>
      {name}
      {nickname ? ` (@${nickname})` : ""}
    </span>
  );
}
