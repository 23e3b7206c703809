/**
 * Maps a long list a slice at a time, each slice at the start of a frame, so that the page draws
 * its frames and answers input in between: mapping a thousand conversation records in one go
 * landed in the frame that first showed the main screen and held it for tens of milliseconds.
 * The answer, the whole mapped list in order, also comes at the start of a frame, so that what
 * the caller does with it does not pile onto the last slice.
 */

export interface SliceOptions {
  /** How long one slice may run before the page gets a turn. */
  budgetMs: number;
  now: () => number;
  /** Resolves once the page has had its turn. */
  pause: () => Promise<void>;
}

/**
 * After the next frame has been drawn. A page that draws no frames (a hidden window) is waited
 * for only so long.
 */
function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    const late = setTimeout(resolve, 100);
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(late);
        resolve();
      }, 0),
    );
  });
}

export const DEFAULT_SLICES: SliceOptions = {
  budgetMs: 6,
  now: () => performance.now(),
  pause: nextFrame,
};

export async function mapInSlices<T, U>(
  items: readonly T[],
  map: (item: T) => U,
  options: SliceOptions = DEFAULT_SLICES,
): Promise<U[]> {
  const mapped: U[] = new Array(items.length);
  let index = 0;
  await options.pause();
  while (index < items.length) {
    const until = options.now() + options.budgetMs;
    do {
      mapped[index] = map(items[index]);
      index++;
    } while (index < items.length && options.now() < until);
    await options.pause();
  }
  return mapped;
}
