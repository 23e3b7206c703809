/**
 * Maps a long list a slice at a time, handing the page back between slices so that it can draw
 * a frame or answer input: mapping a thousand conversation records in one go held the frame it
 * landed in for tens of milliseconds on a busy machine. The answer is the whole mapped list, in
 * order, as a plain `map` would give it.
 */

export interface SliceOptions {
  /** How long one slice may run before the page gets a turn. */
  budgetMs: number;
  now: () => number;
  /** Resolves once the page has had its turn. */
  pause: () => Promise<void>;
}

const pageTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export const DEFAULT_SLICES: SliceOptions = {
  budgetMs: 6,
  now: () => performance.now(),
  pause: pageTurn,
};

export async function mapInSlices<T, U>(
  items: readonly T[],
  map: (item: T) => U,
  options: SliceOptions = DEFAULT_SLICES,
): Promise<U[]> {
  const mapped: U[] = new Array(items.length);
  let index = 0;
  while (index < items.length) {
    const until = options.now() + options.budgetMs;
    do {
      mapped[index] = map(items[index]);
      index++;
    } while (index < items.length && options.now() < until);
    if (index < items.length) await options.pause();
  }
  return mapped;
}
