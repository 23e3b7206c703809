/**
 * Windowing for a list whose rows differ in height (see measuredRowWindow). Rows rendered are
 * measured at once, before the frame is painted, and watched for later changes (an image that
 * loads, a reaction added); the rows around them are estimated. The view keeps its place through
 * all of that: its bottom edge stays on the same row at the same distance from that row's top,
 * or, when it was at the list's end, at the end. Rows carry their key in `data-row-key` and are the direct
 * children of `rowsBox`, which stands in `scroller` and stacks them `gap` apart.
 *
 * The view keeps its place without moving the rows in the page where it can: a row measured, or an
 * estimate that changes, moves the estimated tops of every row below it, and moving the rows in
 * the page (and scrolling back by as much) makes the page paint all of them again. So the rows
 * already placed stay where they stand, and the space above them takes the difference (`drift`).
 * Near the list's top that space must be true again, and there the drift goes back to 0.
 */
import type { RefObject } from "preact";
import { useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import {
  AT_END,
  anchorAt,
  anchoredTop,
  rowWindow,
  type RowRange,
  type ScrollAnchor,
} from "./measuredRowWindow";
import { RowHeights } from "./rowHeights";
import { keptRowRanges, withKeptRows } from "./rowRanges";
import { RowTopsBuffer } from "./rowTopsBuffer";
import type { KeptRun } from "./useKeptRowKeys";

export interface MeasuredRowWindowOptions {
  scroller: RefObject<HTMLElement>;
  rowsBox: RefObject<HTMLElement>;
  keys: readonly string[];
  /** A new value starts again at the list's end with nothing measured (another conversation). */
  openedAs: string;
  /** Runs of rows rendered wherever the view is. */
  kept: readonly KeptRun[];
  gap: number;
  /** Pixels rendered beyond each edge of the view. */
  overscan: number;
  /** The height assumed for rows while none has been measured. */
  estimate: number;
}

export interface MeasuredRowWindow {
  /** The rows to render, in order; the space between two ranges is the rows left out. */
  ranges: RowRange[];
  /** Row tops in the rows' own coordinates (see measuredRowWindow); spacers are cut from them. */
  tops: Float64Array;
  /** How far the rows in the page stand below their estimated tops. */
  drift: number;
  /** Whether the list's end is less than a view away, so the rows up to it are rendered. */
  endIsNear(): boolean;
  /** Puts the view at the list's end at once. */
  jumpToEnd(): void;
}

/** Within this many pixels of the end the view counts as at the end and follows it. */
const END_SLACK_PX = 2;

/** Where `box` starts inside the scrolled content of `scroller`. */
function contentTop(scroller: HTMLElement, box: HTMLElement): number {
  return (
    box.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop
  );
}

function distanceFromEnd(scroller: HTMLElement): number {
  return scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight;
}

const renderedRows = (box: HTMLElement) =>
  [...box.children].filter(
    (child): child is HTMLElement =>
      child instanceof HTMLElement && child.dataset.rowKey !== undefined,
  );

/**
 * Where the view stands now, as the user left it: at the end, or held by its bottom edge. At the
 * top it is at the first row's top, whatever the drift.
 */
function anchorOfView(
  scroller: HTMLElement,
  keys: readonly string[],
  tops: Float64Array,
  view: { height: number; top: number },
  drift: number,
): ScrollAnchor {
  if (keys.length === 0 || distanceFromEnd(scroller) <= END_SLACK_PX) return AT_END;
  const atTop = scroller.scrollTop <= END_SLACK_PX;
  const viewTop = (atTop ? 0 : scroller.scrollTop - drift) - view.top;
  return anchorAt(tops, keys, viewTop + view.height);
}

/** Measures the rendered rows; tells whether any height changed. */
function measureRows(rows: readonly HTMLElement[], heights: RowHeights): boolean {
  let changed = false;
  for (const row of rows) {
    if (heights.set(row.dataset.rowKey!, row.getBoundingClientRect().height)) changed = true;
  }
  return changed;
}

export function useMeasuredRowWindow(options: MeasuredRowWindowOptions): MeasuredRowWindow {
  const { scroller, rowsBox, keys, openedAs, kept, gap, overscan } = options;
  const heights = useRef(new RowHeights(options.estimate)).current;
  const topsBuffer = useRef(new RowTopsBuffer()).current;
  const anchor = useRef<ScrollAnchor>(AT_END);
  /** Whether the user left the view at the list's top, where it stays while rows are measured. */
  const atTop = useRef(false);
  const placed = useRef<Placement | null>(null);
  const opened = useRef(openedAs);
  if (opened.current !== openedAs) {
    opened.current = openedAs;
    anchor.current = AT_END;
    atTop.current = false;
    placed.current = null;
    heights.clear();
  }
  const [, setRedraws] = useState(0);
  const redraw = () => setRedraws((count) => count + 1);
  const view = useRef({ height: window.innerHeight, width: -1, top: 0 });

  const indexOf = useMemo(() => {
    const indices = new Map(keys.map((key, index) => [key, index]));
    return (key: string) => indices.get(key);
  }, [keys]);
  // Read before the tops are worked out again in the same buffer.
  const anchorTopBefore = topOfAnchor(placed.current, anchor.current);
  const tops = topsBuffer.update(keys, heights, gap);
  const windowAt = (at: ScrollAnchor) =>
    rowWindow(
      tops,
      anchoredTop(at, tops, indexOf, view.current.height, gap),
      view.current.height,
      overscan,
    );
  const near = windowAt(anchor.current);
  const ranges = withKeptRows(near, keptRowRanges(kept, indexOf));
  const drift = driftAfter(
    placed.current?.drift ?? null,
    anchorTopBefore,
    { tops, indexOf },
    anchor.current,
    ranges[0]?.first ?? 0,
    view.current.height + overscan,
  );
  placed.current = { tops, indexOf, drift };

  // The handlers below see what the latest render used.
  const latest = useRef({ keys, tops, near, windowAt, drift });
  latest.current = { keys, tops, near, windowAt, drift };

  const observer = useRef<ResizeObserver | null>(null);
  const observed = useRef(new Set<Element>());

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const onScroll = () => {
      const { keys, tops, near, windowAt, drift } = latest.current;
      anchor.current = anchorOfView(element, keys, tops, view.current, drift);
      atTop.current = !anchor.current.atEnd && element.scrollTop <= END_SLACK_PX;
      const next = windowAt(anchor.current);
      if (next.first !== near.first || next.end !== near.end) redraw();
    };
    const rowResizes = new ResizeObserver((entries) => {
      const changed = entries.filter(
        ({ target }) =>
          target.isConnected &&
          heights.set(
            (target as HTMLElement).dataset.rowKey!,
            target.getBoundingClientRect().height,
          ),
      );
      if (changed.length > 0) redraw();
    });
    const viewResizes = new ResizeObserver(() => {
      const { clientHeight, clientWidth } = element;
      // Rows wrap differently in another width: what was measured no longer holds.
      if (clientWidth !== view.current.width && view.current.width !== -1) heights.clear();
      view.current = {
        ...view.current,
        height: clientHeight || window.innerHeight,
        width: clientWidth,
      };
      redraw();
    });
    observer.current = rowResizes;
    viewResizes.observe(element);
    element.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      element.removeEventListener("scroll", onScroll);
      rowResizes.disconnect();
      viewResizes.disconnect();
      observed.current.clear();
      observer.current = null;
    };
  }, [scroller]);

  // After every render, before the frame: measure the new rows (drawing again while that moves
  // the window) and put the view back on its anchor.
  useLayoutEffect(() => {
    const element = scroller.current;
    const box = rowsBox.current;
    if (!element || !box) return;
    const rows = renderedRows(box);
    watchRows(rows, observer.current, observed.current);
    if (measureRows(rows, heights)) return redraw();
    view.current.top = contentTop(element, box);
    if (atTop.current) {
      // The rows above the view's bottom were measured other than estimated: hold the top.
      anchor.current = anchorAt(tops, keys, view.current.height - view.current.top);
      const next = windowAt(anchor.current);
      if (next.first !== near.first || next.end !== near.end) return redraw();
    }
    const target = anchor.current.atEnd
      ? element.scrollHeight - element.clientHeight
      : view.current.top +
        anchoredTop(anchor.current, tops, indexOf, view.current.height, gap) +
        drift;
    if (Math.abs(element.scrollTop - target) >= 1) element.scrollTop = target;
  });

  return {
    ranges,
    tops,
    drift,
    endIsNear: () => {
      const element = scroller.current;
      return !element || distanceFromEnd(element) <= element.clientHeight;
    },
    jumpToEnd: () => {
      anchor.current = AT_END;
      atTop.current = false;
      redraw();
    },
  };
}

/** Watches the rows now rendered for changes of size, and stops watching those that left. */
function watchRows(
  rows: readonly HTMLElement[],
  observer: ResizeObserver | null,
  observed: Set<Element>,
) {
  if (!observer) return;
  const now = new Set<Element>(rows);
  for (const row of observed) if (!now.has(row)) observer.unobserve(row);
  for (const row of rows) if (!observed.has(row)) observer.observe(row);
  observed.clear();
  for (const row of now) observed.add(row);
}

/** What a render placed the rows by; its tops are only good until the next render. */
interface Placement {
  tops: Float64Array;
  indexOf: (key: string) => number | undefined;
  drift: number;
}

/** Where the last render placed the row that `anchor` holds the view by, if it was listed. */
function topOfAnchor(placed: Placement | null, anchor: ScrollAnchor): number | undefined {
  if (!placed || anchor.atEnd) return undefined;
  const index = placed.indexOf(anchor.key);
  return index === undefined ? undefined : placed.tops[index];
}

/**
 * The drift that keeps the rows already in the page where they stood: the row the view is held by
 * (whose top was `anchorTopBefore` at the last render) stays put when the estimated tops change.
 * It is 0 at the end, where the rows stand from the list's estimated length (an opening measures
 * its rows there, and the first estimate may be far off), at the first row, and once the space
 * above the rendered rows is less than `nearTop` px, so that the rows above are reached where
 * their estimates put them.
 */
function driftAfter(
  driftBefore: number | null,
  anchorTopBefore: number | undefined,
  now: Omit<Placement, "drift">,
  anchor: ScrollAnchor,
  first: number,
  nearTop: number,
): number {
  if (driftBefore === null || first === 0 || anchor.atEnd) return 0;
  let drift = driftBefore;
  const is = now.indexOf(anchor.key);
  if (anchorTopBefore !== undefined && is !== undefined) drift += anchorTopBefore - now.tops[is];
  return now.tops[first] + drift < nearTop ? 0 : drift;
}
