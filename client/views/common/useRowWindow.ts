/**
 * Follows a scrolling element's offset and height and tells which of its fixed-height rows to
 * render (see fixedRowWindow). Until the element has been measured, the window's height stands in
 * for the viewport, so the first frame already holds every row that will be seen.
 */
import type { RefObject } from "preact";
import { useLayoutEffect, useState } from "preact/hooks";
import { fixedRowWindow, type RowWindow } from "./fixedRowWindow";

interface Viewport {
  scrollTop: number;
  height: number;
}

export function useRowWindow(
  scroller: RefObject<HTMLElement>,
  count: number,
  rowHeight: number,
  overscan: number,
): RowWindow {
  const [viewport, setViewport] = useState<Viewport>(() => ({
    scrollTop: 0,
    height: window.innerHeight,
  }));

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () => {
      const next = {
        scrollTop: element.scrollTop,
        height: element.clientHeight || window.innerHeight,
      };
      setViewport((now) =>
        now.scrollTop === next.scrollTop && now.height === next.height ? now : next,
      );
    };
    measure();
    element.addEventListener("scroll", measure, { passive: true });
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resizes?.observe(element);
    return () => {
      element.removeEventListener("scroll", measure);
      resizes?.disconnect();
    };
  }, [scroller]);

  return fixedRowWindow({
    count,
    rowHeight,
    scrollTop: viewport.scrollTop,
    viewportHeight: viewport.height,
    overscan,
  });
}
