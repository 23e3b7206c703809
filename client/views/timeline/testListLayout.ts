// A stand-in for the browser's layout of the message list in tests: the list is 600 px high,
// rows are as high as a test says and stand 6 px apart under the "Сообщения" pill, scroll
// offsets are clamped as the browser clamps them, and resize observers report when told to.
export const VIEW_PX = 600;
const GAP_PX = 6;
/** The list's top padding, the pill and the gap under it. */
const ABOVE_ROWS_PX = 14 + 24 + GAP_PX;
/** The gap above the end mark and the list's bottom padding. */
const BELOW_ROWS_PX = GAP_PX + 14;

const px = (value: string) => parseFloat(value) || 0;
const isList = (element: Element) => (element as HTMLElement).dataset?.testid === "message-list";
const rowsBoxOf = (list: Element) => list.querySelector<HTMLElement>(".msg-list__rows")!;
const listOf = (element: Element) => element.closest<HTMLElement>("[data-testid=message-list]")!;

export function installListLayout(rowHeight: (row: HTMLElement) => number): () => void {
  const offsets = new WeakMap<Element, number>();
  const childHeight = (child: HTMLElement) =>
    child.dataset.rowKey !== undefined ? rowHeight(child) : px(child.style.height);
  const rowsHeight = (box: HTMLElement) => {
    const children = [...box.children] as HTMLElement[];
    const stacked = children.reduce((sum, child) => sum + childHeight(child), 0);
    const gaps = Math.max(0, children.length - 1) * GAP_PX;
    return px(box.style.paddingTop) + stacked + gaps + px(box.style.paddingBottom);
  };
  const contentHeight = (list: Element) =>
    ABOVE_ROWS_PX + rowsHeight(rowsBoxOf(list)) + BELOW_ROWS_PX;
  const scrollTopOf = (list: Element) => offsets.get(list) ?? 0;
  const rect = (top: number, height: number) =>
    ({ top, bottom: top + height, height, left: 0, right: 0, width: 0, x: 0, y: top }) as DOMRect;
  const rowTop = (row: HTMLElement) => {
    const box = row.parentElement!;
    let top = px(box.style.paddingTop);
    for (const child of box.children as Iterable<HTMLElement>) {
      if (child === row) break;
      top += childHeight(child) + GAP_PX;
    }
    return ABOVE_ROWS_PX - scrollTopOf(listOf(row)) + top;
  };

  const original = Element.prototype.getBoundingClientRect;
  Element.prototype.getBoundingClientRect = function (this: HTMLElement) {
    if (isList(this)) return rect(0, VIEW_PX);
    if (this.classList.contains("msg-list__rows"))
      return rect(ABOVE_ROWS_PX - scrollTopOf(listOf(this)), rowsHeight(this));
    if (this.dataset.rowKey !== undefined) return rect(rowTop(this), rowHeight(this));
    return original.call(this);
  };
  const onList = (name: string, descriptor: PropertyDescriptor) =>
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        return isList(this)
          ? descriptor.get!.call(this)
          : Reflect.get(Element.prototype, name, this);
      },
      set(this: HTMLElement, value: number) {
        if (isList(this)) descriptor.set?.call(this, value);
        else Reflect.set(Element.prototype, name, value, this);
      },
    });
  onList("clientHeight", { get: () => VIEW_PX });
  onList("scrollHeight", {
    get(this: HTMLElement) {
      return contentHeight(this);
    },
  });
  onList("scrollTop", {
    get(this: HTMLElement) {
      return scrollTopOf(this);
    },
    set(this: HTMLElement, value: number) {
      const last = Math.max(0, contentHeight(this) - VIEW_PX);
      offsets.set(this, Math.min(Math.max(0, value), last));
    },
  });
  return () => {
    Element.prototype.getBoundingClientRect = original;
    for (const name of ["clientHeight", "scrollHeight", "scrollTop"])
      Reflect.deleteProperty(HTMLElement.prototype, name);
  };
}

const observers = new Set<TestResizeObserver>();

/** Reports every observed element as resized, as the browser does after a layout change. */
export function reportResizes(): void {
  for (const observer of observers) observer.report();
}

class TestResizeObserver {
  private readonly targets = new Set<Element>();
  constructor(private readonly callback: ResizeObserverCallback) {
    observers.add(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
    observers.delete(this);
  }
  report() {
    const entries = [...this.targets].map((target) => ({ target }) as ResizeObserverEntry);
    if (entries.length) this.callback(entries, this as unknown as ResizeObserver);
  }
}

export function installResizeObservers(): () => void {
  const original = globalThis.ResizeObserver;
  globalThis.ResizeObserver = TestResizeObserver as unknown as typeof ResizeObserver;
  return () => {
    globalThis.ResizeObserver = original;
    observers.clear();
  };
}
