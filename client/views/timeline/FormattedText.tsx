/** A message text with its bold spans and links. Pieces become elements, never parsed markup. */
import { formatMessageText } from "./formatMessageText";

export function FormattedText({ text }: { text: string }) {
  return (
    <div class="msg-text" data-testid="message-text">
      {formatMessageText(text).map((piece, i) => {
        if (piece.type === "bold") return <b key={i}>{piece.val}</b>;
        if (piece.type === "text") return piece.val;
        return (
          <a key={i} class="msg-link" href={piece.url} target="_blank" rel="noreferrer">
            {piece.val}
          </a>
        );
      })}
    </div>
  );
}
