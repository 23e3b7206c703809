/** The banners above the input row: the message being edited, then the message being answered. */
import { Pencil, Reply, X } from "lucide-preact";
import { editTarget, endEditing, replyTarget } from "../../data/state";

export function ComposerBanners() {
  const edit = editTarget.value;
  const reply = replyTarget.value;
  return (
    <>
      {edit && (
        <div class="composer-banner" data-testid="edit-banner">
          <Pencil size={15} class="composer-banner__icon" />
          <div class="composer-banner__body">
            <div class="composer-banner__heading">Редактирование сообщения</div>
            <div class="composer-banner__text">{edit.text}</div>
          </div>
          <CloseButton testId="edit-banner-close" onClick={endEditing} />
        </div>
      )}
      {reply && (
        <div class="composer-banner" data-testid="reply-banner">
          <Reply size={16} class="composer-banner__icon" />
          <div class="composer-banner__body">
            <div class="composer-banner__heading">Ответ для {reply.author}</div>
            <div class="composer-banner__text composer-banner__text--quote">{reply.text}</div>
          </div>
          <CloseButton testId="reply-banner-close" onClick={() => (replyTarget.value = null)} />
        </div>
      )}
    </>
  );
}

function CloseButton(props: { testId: string; onClick: () => void }) {
  return (
    <button
      type="button"
      class="composer-banner__close"
      aria-label="Закрыть"
      data-testid={props.testId}
      onClick={props.onClick}
    >
      <X size={16} />
    </button>
  );
}
