/**
 * The rows of a windowed list that must stay in the page wherever the list is scrolled: the row
 * holding the keyboard focus, and the rows from one end of the text selection to the other.
 * Rows carry their key in `data-row-key`. Each entry is a pair of keys, the first and the last
 * row of a run to keep.
 */
import type { RefObject } from "preact";
import { useEffect, useState } from "preact/hooks";

export type KeptRun = readonly [string, string];

const NONE: readonly KeptRun[] = [];

function rowKeyOf(box: HTMLElement, node: Node | null | undefined): string | undefined {
  const element = node instanceof Element ? node : node?.parentElement;
  const row = element?.closest<HTMLElement>("[data-row-key]");
  return row && box.contains(row) ? row.dataset.rowKey : undefined;
}

function keptRuns(box: HTMLElement, focused: Element | null): KeptRun[] {
  const runs: KeptRun[] = [];
  const focusedKey = rowKeyOf(box, focused);
  if (focusedKey !== undefined) runs.push([focusedKey, focusedKey]);
  const selection = document.getSelection();
  if (selection && !selection.isCollapsed) {
    const from = rowKeyOf(box, selection.anchorNode);
    const to = rowKeyOf(box, selection.focusNode);
    if (from !== undefined || to !== undefined) runs.push([from ?? to!, to ?? from!]);
  }
  return runs;
}

const sameRuns = (a: readonly KeptRun[], b: readonly KeptRun[]) =>
  a.length === b.length && a.every((run, i) => run[0] === b[i][0] && run[1] === b[i][1]);

export function useKeptRowKeys(box: RefObject<HTMLElement>): readonly KeptRun[] {
  const [kept, setKept] = useState(NONE);
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const update = (focused: Element | null) => {
      const next = keptRuns(element, focused);
      setKept((now) => (sameRuns(now, next) ? now : next.length ? next : NONE));
    };
    const onFocusIn = () => update(document.activeElement);
    // While focus leaves, the element it goes to is only known to the event.
    const onFocusOut = (event: FocusEvent) => update(event.relatedTarget as Element | null);
    const onSelection = () => update(document.activeElement);
    element.addEventListener("focusin", onFocusIn);
    element.addEventListener("focusout", onFocusOut);
    document.addEventListener("selectionchange", onSelection);
    return () => {
      element.removeEventListener("focusin", onFocusIn);
      element.removeEventListener("focusout", onFocusOut);
      document.removeEventListener("selectionchange", onSelection);
    };
  }, [box]);
  return kept;
}
