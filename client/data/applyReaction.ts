export interface Reaction {
  emoji: string;
  count: number;
  mine: boolean;
}

/** The user's own reaction toggled locally: the chip's `mine` flips and its count follows. */
export function applyReaction(reactions: readonly Reaction[], emoji: string): Reaction[] {
  if (!reactions.some((r) => r.emoji === emoji)) {
    return [...reactions, { emoji, count: 1, mine: true }];
  }
  return reactions
    .map((r) =>
      r.emoji === emoji ? { ...r, mine: !r.mine, count: r.count + (r.mine ? -1 : 1) } : r,
    )
    .filter((r) => r.count > 0);
}
