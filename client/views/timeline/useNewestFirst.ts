/**
 * Renders a long list in steps when it is opened: first only as many of its newest rows as fill
 * the list's viewport, standing at the end of the list, then, once that frame has been rendered,
 * the older rows a batch per frame. Laying out and painting every bubble of a long conversation
 * takes several frames on a slow machine; the rows above the viewport are not seen until the user
 * scrolls, so they wait, and input is handled between the batches.
 */
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import type { RefObject } from "preact";

/** Rows added at a time to the first frame until they fill the viewport. */
export const FIRST_FRAME_STEP = 10;

/** Older rows added per frame after the first one. */
export const OLDER_ROWS_STEP = 30;

/** How far the first frame's rows reach above the viewport, so the list's top stays out of view. */
const FIRST_FRAME_OVERFLOW_PX = 80;

/** Where the list rests at its end: the last row's bottom on the viewport's bottom edge. */
function endOffset(element: HTMLElement): number {
  const bottomPadding = parseFloat(getComputedStyle(element).paddingBottom) || 0;
  return element.scrollHeight - element.clientHeight - bottomPadding;
}

/** Whether the rendered rows reach above the top of the list's viewport (or nothing shows). */
function fillsViewport(element: HTMLElement): boolean {
  const height = element.clientHeight;
  return height === 0 || element.scrollHeight - height >= FIRST_FRAME_OVERFLOW_PX;
}

/**
 * The rows to render now. `openedAs` names what was opened (conversation and topic); a new value
 * starts again with the newest rows, shown at the end of the list. While the older rows are added,
 * the list keeps its distance from the end, so the rows on screen do not move. `complete` tells
 * whether all rows are rendered; once it is, every row stays rendered until the next opening.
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
  const current = opening.current.count;
  const [shown, setShown] = useState({ opening: -1, rows: FIRST_FRAME_STEP, older: false });
  const [completeFor, setCompleteFor] = useState(-1);
  const distanceFromEnd = useRef<number | null>(null);
  const thisOpening = shown.opening === current;
  const shownRows = thisOpening ? shown.rows : FIRST_FRAME_STEP;
  const addingOlder = thisOpening && shown.older;
  const complete = completeFor === current || rows.length <= shownRows;

  // A batch of older rows came in above the viewport: back to the same distance from the end.
  useLayoutEffect(() => {
    const element = list.current;
    if (!element || distanceFromEnd.current === null) return;
    element.scrollTop = element.scrollHeight - distanceFromEnd.current;
    distanceFromEnd.current = null;
  }, [shownRows, complete]);

  // Runs before the frame is rendered: more rows while they fall short of the viewport. The list is
  // set where it will rest from the first frame's own callback, which also counts whatever changed
  // its height since (a bar above it that came with the reload). Each batch of older rows waits
  // for a task queued from a frame callback, which runs once that frame has been rendered.
  // Preact's effects are no place for that: after a long render they run before the frame.
  useLayoutEffect(() => {
    const element = list.current;
    if (complete || !element) return;
    if (!addingOlder && !fillsViewport(element)) {
      setShown({ opening: current, rows: shownRows + FIRST_FRAME_STEP, older: false });
      return;
    }
    let task = 0;
    const frame = requestAnimationFrame(() => {
      if (!addingOlder) element.scrollTop = endOffset(element);
      task = window.setTimeout(() => {
        distanceFromEnd.current = element.scrollHeight - element.scrollTop;
        const next = shownRows + OLDER_ROWS_STEP;
        if (next >= rows.length) setCompleteFor(current);
        else setShown({ opening: current, rows: next, older: true });
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
    };
  }, [openedAs, shownRows, complete]);

  return { rendered: complete ? rows : rows.slice(-shownRows), complete };
}
