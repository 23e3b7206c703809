/**
 * The rows a windowed list renders: its window, and rows kept in the page wherever the view is
 * (the row holding the keyboard focus, the rows a text selection spans), whose removal would take
 * the focus or the selection with it.
 */
import type { RowRange } from "./measuredRowWindow";
import type { KeptRun } from "./useKeptRowKeys";

/** The kept runs as ranges of row indices; a run whose row is no longer listed is dropped. */
export function keptRowRanges(
  kept: readonly KeptRun[],
  indexOf: (key: string) => number | undefined,
): RowRange[] {
  return kept.flatMap(([from, to]) => {
    const a = indexOf(from);
    const b = indexOf(to);
    if (a === undefined || b === undefined) return [];
    return [{ first: Math.min(a, b), end: Math.max(a, b) + 1 }];
  });
}

/** The window and the kept ranges as sorted ranges that neither overlap nor touch. */
export function withKeptRows(window: RowRange, kept: readonly RowRange[]): RowRange[] {
  const all = [window, ...kept].filter((range) => range.end > range.first);
  all.sort((a, b) => a.first - b.first);
  const merged: RowRange[] = [];
  for (const range of all) {
    const last = merged.at(-1);
    if (last && range.first <= last.end) last.end = Math.max(last.end, range.end);
    else merged.push({ ...range });
  }
  return merged;
}

/**
 * One flat, keyed list of children for the ranges: each range's rows, and a spacer between two
 * ranges. Flat, so that a row keeps its element when the window moves.
 */
export function rowsAndSpacers<T>(
  ranges: readonly RowRange[],
  spacer: (range: RowRange, next: RowRange) => T,
  row: (index: number) => T,
): T[] {
  const children: T[] = [];
  ranges.forEach((range, i) => {
    if (i > 0) children.push(spacer(ranges[i - 1], range));
    for (let index = range.first; index < range.end; index++) children.push(row(index));
  });
  return children;
}
