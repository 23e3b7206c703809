/**
 * Under an own message the service has not confirmed after a failure: the notice, "Повторить"
 * (sends it again, unless the service turns out to hold it already) and "Удалить".
 * Props: `message` (message view whose `delivery` is "failed").
 */
import { RotateCw, Trash2 } from "lucide-preact";
import { discardUnsent, retryDelivery } from "../../data/delivery";
import type { MessageView } from "../../data/viewModels";

export function UnsentBar({ message }: { message: MessageView }) {
  return (
    <div class="bubble__unsent" data-testid="message-unsent">
      <span>Не отправлено</span>
      <button
        type="button"
        class="bubble__unsent-action"
        data-testid="message-retry"
        onClick={() => void retryDelivery(message.id)}
      >
        <RotateCw size={12} />
        Повторить
      </button>
      <button
        type="button"
        class="bubble__unsent-action"
        data-testid="message-discard"
        onClick={() => discardUnsent(message.id)}
      >
        <Trash2 size={12} />
        Удалить
      </button>
    </div>
  );
}
