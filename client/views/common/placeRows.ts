/**
 * Places a windowed list's rendered rows by the space above, below and between them, written
 * straight to the page. The rows are placed in the same frame that measures them, so a row
 * measured other than it was estimated moves the rows around it without another render.
 */
import type { RowRange } from "./measuredRowWindow";

type Property = "paddingTop" | "paddingBottom" | "height";

/** What was last written to each element, so that an unchanged figure is not written again. */
const written = new WeakMap<HTMLElement, Partial<Record<Property, number>>>();

function writePx(element: HTMLElement, property: Property, px: number) {
  let last = written.get(element);
  if (!last) written.set(element, (last = {}));
  if (last[property] === px) return;
  last[property] = px;
  element.style[property] = `${px}px`;
}

/**
 * `box` holds the rows of `ranges` and, between two ranges, one of `spacers` in order; rows stand
 * `gap` apart and a spacer takes a gap of its own on either side. `drift` is how far the rows
 * stand below their tops (see useMeasuredRowWindow).
 */
export function placeRows(
  box: HTMLElement,
  spacers: readonly HTMLElement[],
  ranges: readonly RowRange[],
  tops: Float64Array,
  drift: number,
  gap: number,
) {
  const count = tops.length - 1;
  const first = ranges[0];
  const last = ranges[ranges.length - 1];
  writePx(box, "paddingTop", first ? tops[first.first] + drift : 0);
  writePx(box, "paddingBottom", last ? tops[count] - tops[last.end] : 0);
  for (let i = 0; i < spacers.length && i + 1 < ranges.length; i++) {
    const space = tops[ranges[i + 1].first] - tops[ranges[i].end] - gap;
    writePx(spacers[i], "height", Math.max(0, space));
  }
}
