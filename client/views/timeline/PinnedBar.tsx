/** The conversation's pinned text above the message list. */
import { Pin } from "lucide-preact";

export function PinnedBar({ text }: { text: string }) {
  return (
    <div class="pinned-bar" data-testid="pinned-bar">
      <div class="pinned-bar__body">
        <div class="pinned-bar__title">Закреплённое сообщение</div>
        <div class="pinned-bar__text">{text}</div>
      </div>
      <Pin size={15} class="pinned-bar__icon" />
    </div>
  );
}
