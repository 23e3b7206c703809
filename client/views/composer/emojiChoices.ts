/** The emoji picker's offer, in order. The heart carries its emoji presentation selector. */
export const EMOJI_CHOICES = [
  "👍",
  "\u2764\uFE0F",
  "🔥",
  "😂",
  "🎉",
  "🚀",
  "👀",
  "💯",
  "🤔",
  "✅",
  "\u26A1",
  "🙏",
] as const;
