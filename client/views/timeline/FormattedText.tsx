/** A message text with its bold spans and links. Pieces become elements, never parsed markup. */
import { formatMessageText } from "./formatMessageText";
import { keepsTypedWhiteSpace } from "./keepsTypedWhiteSpace";

export function FormattedText({ text }: { text: string }) {
  const pieces = formatMessageText(text);
  const shown = pieces.map((piece) => piece.val).join("");
  return (
    <div
      class={keepsTypedWhiteSpace(shown) ? "msg-text" : "msg-text msg-text--flowing"}
      data-testid="message-text"
    >
      {pieces.map((piece, i) => {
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
