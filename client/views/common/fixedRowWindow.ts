/**
 * Which rows of a long list of equal-height rows to render: those in the viewport, plus a few
 * either side (the overscan) so that a short scroll or a Tab to the next row finds it already there.
 */

export interface RowWindowInput {
  /** Rows in the whole list. */
  count: number;
  rowHeight: number;
  scrollTop: number;
  viewportHeight: number;
  /** Rows rendered beyond each edge of the viewport. */
  overscan: number;
}

/** Rows `first` up to, not including, `end`. */
export interface RowWindow {
  first: number;
  end: number;
}

export function fixedRowWindow(input: RowWindowInput): RowWindow {
  const { count, rowHeight, viewportHeight, overscan } = input;
  if (count <= 0 || rowHeight <= 0) return { first: 0, end: 0 };
  // The list may have shrunk (a search) before the browser clamped its scroll offset.
  const lastTop = Math.max(0, count * rowHeight - viewportHeight);
  const top = Math.min(Math.max(0, input.scrollTop), lastTop);
  const first = Math.max(0, Math.floor(top / rowHeight) - overscan);
  const end = Math.min(
    count,
    Math.ceil((top + Math.max(0, viewportHeight)) / rowHeight) + overscan,
  );
  return { first, end: Math.max(first, end) };
}
