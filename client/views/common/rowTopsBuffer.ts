/**
 * The row tops of a windowed list (see measuredRowWindow), worked out into one buffer that is
 * reused. A scroll measures new rows in most frames, and each measurement moves the estimate of
 * every row not measured yet; a new array of heights and one of tops for every row each time left
 * the collector some 80 KB a frame in a conversation of 5,000 messages.
 */
import type { RowHeights } from "./rowHeights";

export class RowTopsBuffer {
  private buffer = new Float64Array(0);
  private tops = this.buffer;
  private keys: readonly string[] | null = null;
  private version = -1;
  private gap = Number.NaN;

  /**
   * The tops of the rows `keys` by their `heights`, `gap` apart. The answer is a view of the
   * buffer: the next call that finds the keys, the heights or the gap changed writes over it.
   */
  update(keys: readonly string[], heights: RowHeights, gap: number): Float64Array {
    if (keys === this.keys && heights.version === this.version && gap === this.gap) {
      return this.tops;
    }
    if (this.buffer.length < keys.length + 1) {
      // Room to grow, so that messages arriving one by one do not each bring a new buffer.
      this.buffer = new Float64Array(Math.ceil((keys.length + 1) * 1.25));
    }
    const tops = this.buffer.subarray(0, keys.length + 1);
    tops[0] = 0;
    for (let i = 0; i < keys.length; i++) tops[i + 1] = tops[i] + heights.of(keys[i]) + gap;
    this.tops = tops;
    this.keys = keys;
    this.version = heights.version;
    this.gap = gap;
    return tops;
  }
}
