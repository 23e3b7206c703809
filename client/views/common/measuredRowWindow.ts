/**
 * Which rows of a long list of rows of different heights to render. The heights of rows that have
 * been rendered are measured; the others are estimated. Positions are in the rows' own
 * coordinates: 0 is the first row's top, and rows stand `gap` apart. Row tops come as an array
 * (see RowTopsBuffer): `tops[i]` is row i's top, and `tops[n]` lies one gap below the last row.
 */

/**
 * Where the view stands: at the list's end, or with its bottom edge `offset` px below the top of
 * the row `key`. Held by its bottom edge, the view keeps its distance from the end while rows
 * above grow (an image that loads) or are measured.
 */
export type ScrollAnchor =
  | { atEnd: true }
  | { atEnd: false; key: string; offset: number; /** where it was, if it goes */ index: number };

export const AT_END: ScrollAnchor = { atEnd: true };

/** Rows `first` up to, not including, `end`. */
export interface RowRange {
  first: number;
  end: number;
}

export function listHeight(tops: Float64Array, gap: number): number {
  return Math.max(0, tops[tops.length - 1] - gap);
}

/** The last row whose top is at or above `y`; the first row for any `y` above it. */
export function rowAt(tops: Float64Array, y: number): number {
  let low = 0;
  let high = tops.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (tops[middle] <= y) low = middle;
    else high = middle - 1;
  }
  return Math.max(0, low);
}

/** The view's top that `anchor` names. A row that has gone leaves its place to the next one. */
export function anchoredTop(
  anchor: ScrollAnchor,
  tops: Float64Array,
  indexOf: (key: string) => number | undefined,
  viewHeight: number,
  gap: number,
): number {
  const count = tops.length - 1;
  if (anchor.atEnd || count === 0) return Math.max(0, listHeight(tops, gap) - viewHeight);
  const index = indexOf(anchor.key) ?? Math.min(anchor.index, count - 1);
  return tops[index] + anchor.offset - viewHeight;
}

/** The anchor for a view whose bottom edge is at `viewBottom`. */
export function anchorAt(tops: Float64Array, keys: readonly string[], viewBottom: number) {
  const index = rowAt(tops, viewBottom);
  return { atEnd: false as const, key: keys[index], offset: viewBottom - tops[index], index };
}

/** The rows that reach into the view or lie within `overscan` px of it. */
export function rowWindow(
  tops: Float64Array,
  viewTop: number,
  viewHeight: number,
  overscan: number,
): RowRange {
  const count = tops.length - 1;
  if (count <= 0) return { first: 0, end: 0 };
  const first = rowAt(tops, viewTop - overscan);
  const end = Math.min(count, rowAt(tops, viewTop + Math.max(0, viewHeight) + overscan) + 1);
  return { first, end: Math.max(first + 1, end) };
}
