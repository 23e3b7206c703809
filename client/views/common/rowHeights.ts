/**
 * The measured heights of a windowed list's rows, by row key. A row not measured yet is
 * estimated at the mean of the measured ones, which in a conversation is nearer the truth than
 * any fixed figure.
 */
export class RowHeights {
  private readonly heights = new Map<string, number>();
  private sum = 0;
  /** Counts every change, so that positions computed from the heights know when to update. */
  version = 0;

  constructor(private readonly fallback: number) {}

  of(key: string): number {
    return this.heights.get(key) ?? this.estimate();
  }

  /** Notes a measured height; tells whether it differs from what was known. */
  set(key: string, height: number): boolean {
    const known = this.heights.get(key);
    if (known !== undefined && Math.abs(known - height) < 0.5) return false;
    this.sum += height - (known ?? 0);
    this.heights.set(key, height);
    this.version++;
    return true;
  }

  clear(): void {
    if (this.heights.size === 0) return;
    this.heights.clear();
    this.sum = 0;
    this.version++;
  }

  private estimate(): number {
    return this.heights.size > 0 ? this.sum / this.heights.size : this.fallback;
  }
}
