/**
 * Renders a long list in two steps when it is opened: first only its newest rows, which fill the
 * viewport at the end of the list, then, once that frame is painted, all of them. Laying out every
 * bubble of a long conversation takes several frames on a slow machine; the rows above the
 * viewport are not seen until the user scrolls, so they wait one frame.
 */
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { RefObject } from "preact";

/** More rows than the tallest window shows at once, even with one-line messages. */
export const FIRST_FRAME_ROWS = 30;

/**
 * The rows to render now. `openedAs` names what was opened (conversation and topic); a new value
 * starts again with the newest rows, shown at the end of the list. While the older rows are added,
 * the list keeps its distance from the end, so the rows on screen do not move. `complete` tells
 * whether all rows are rendered.
 */
export function useNewestFirst<T>(
  rows: readonly T[],
  openedAs: string,
  list: RefObject<HTMLElement>,
): { rendered: readonly T[]; complete: boolean } {
  const opening = useRef({ openedAs, count: 0 });
  if (opening.current.openedAs !== openedAs) {
    opening.current = { openedAs, count: opening.current.count + 1 };
  }
  const [completeFor, setCompleteFor] = useState(-1);
  const distanceFromEnd = useRef<number | null>(null);
  const complete = completeFor === opening.current.count || rows.length <= FIRST_FRAME_ROWS;

  // The first frame already stands at the end, where the list will rest.
  useLayoutEffect(() => {
    const element = list.current;
    if (!complete && element) element.scrollTop = element.scrollHeight;
  }, [openedAs]);

  // Effects run once the first frame is painted; the older rows then go into the frame after it.
  useEffect(() => {
    if (complete) return;
    const frame = requestAnimationFrame(() => {
      const element = list.current;
      distanceFromEnd.current = element ? element.scrollHeight - element.scrollTop : null;
      setCompleteFor(opening.current.count);
    });
    return () => cancelAnimationFrame(frame);
  }, [openedAs, complete]);

  useLayoutEffect(() => {
    const element = list.current;
    if (!complete || !element || distanceFromEnd.current === null) return;
    element.scrollTop = element.scrollHeight - distanceFromEnd.current;
    distanceFromEnd.current = null;
  }, [complete]);

  return { rendered: complete ? rows : rows.slice(-FIRST_FRAME_ROWS), complete };
}
