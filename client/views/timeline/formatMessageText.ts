export type TextPiece =
  | { type: "text"; val: string }
  | { type: "bold"; val: string }
  | { type: "link"; val: string; url: string }
  | { type: "mdlink"; val: string; url: string };

// Alternatives are tried in this order at each position: markdown link, bold, bare link.
const PIECE_PATTERN = /(\[[^\]]+\]\(https?:\/\/[^\s)]+\)|\*\*[^*]+\*\*|https?:\/\/[^\s]+)/g;
const MD_LINK = /^\[([^\]]+)\]\((https?:\/\/[^\s)]+)\)$/;

/** Splits a message text into plain, bold and link pieces. Nothing is interpreted as markup. */
export function formatMessageText(text: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  let last = 0;
  for (const match of text.matchAll(PIECE_PATTERN)) {
    const start = match.index ?? 0;
    if (start > last) pieces.push({ type: "text", val: text.slice(last, start) });
    pieces.push(toPiece(match[0]));
    last = start + match[0].length;
  }
  if (last < text.length) pieces.push({ type: "text", val: text.slice(last) });
  return pieces;
}

function toPiece(found: string): TextPiece {
  const md = MD_LINK.exec(found);
  if (md) return { type: "mdlink", val: md[1], url: md[2] };
  if (found.startsWith("**")) return { type: "bold", val: found.slice(2, -2) };
  return { type: "link", val: found, url: found };
}
