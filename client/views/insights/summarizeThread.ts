import type { ThreadHighlight, ThreadSummary } from "../../data/state";

/** What the summary reads from a message view. */
export interface SummarizableMessage {
  sender: string;
  text: string;
  attachments: readonly unknown[];
  reactions: readonly { count: number }[];
}

const TOP_AUTHORS_LIMIT = 5;
const LINKS_LIMIT = 15;
const HIGHLIGHTS_LIMIT = 5;
const HIGHLIGHT_MIN_LENGTH = 20;
const HIGHLIGHT_CUT = 140;

export const LINK_PATTERN = /https?:\/\/[^\s]+/g;

/** Distinct web addresses of the texts, in order of first appearance. */
export function collectLinks(texts: Iterable<string>): string[] {
  const links = new Set<string>();
  for (const text of texts) {
    for (const match of text.matchAll(LINK_PATTERN)) links.add(match[0]);
  }
  return [...links];
}

function reactionTotal(message: SummarizableMessage): number {
  // A count the service sent as something other than a number must not turn the score into NaN.
  return message.reactions.reduce((sum, r) => sum + (Number.isFinite(r.count) ? r.count : 0), 0);
}

function highlightOf(message: SummarizableMessage): ThreadHighlight | undefined {
  const total = reactionTotal(message);
  const longEnough = message.text.trim().length > HIGHLIGHT_MIN_LENGTH;
  if (!longEnough || (total <= 0 && !message.text.includes("?"))) return undefined;
  // String lengths and slices count UTF-16 code units, which is the unit the rule is stated in.
  return { sender: message.sender, text: message.text.slice(0, HIGHLIGHT_CUT), score: total + 1 };
}

/** Summarises the given messages: who wrote most, notable messages, links and attachments. */
export function summarizeThread(messages: readonly SummarizableMessage[]): ThreadSummary {
  const authorCounts = new Map<string, number>();
  const highlights: ThreadHighlight[] = [];
  let mediaCount = 0;
  for (const message of messages) {
    authorCounts.set(message.sender, (authorCounts.get(message.sender) ?? 0) + 1);
    mediaCount += message.attachments.length;
    const highlight = highlightOf(message);
    if (highlight) highlights.push(highlight);
  }
  // Array.prototype.sort is stable, so equal counts and scores keep their first-seen order.
  const topAuthors = [...authorCounts]
    .sort((a, b) => b[1] - a[1])
    .slice(0, TOP_AUTHORS_LIMIT)
    .map(([sender, count]) => `${sender} (${count})`);
  return {
    totalMessages: messages.length,
    authorsCount: authorCounts.size,
    topAuthors,
    links: collectLinks(messages.map((m) => m.text)).slice(0, LINKS_LIMIT),
    highlights: highlights.sort((a, b) => b.score - a.score).slice(0, HIGHLIGHTS_LIMIT),
    mediaCount,
  };
}
