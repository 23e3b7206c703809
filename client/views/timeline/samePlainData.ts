/**
 * Whether two values of plain data (texts, numbers, booleans, null, arrays and plain objects, as
 * parsed from JSON) hold the same content. A reload builds every message anew; rows whose message
 * did not change are then left as they are.
 */
export function samePlainData(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  if (keysA.length !== keysB.length) return false;
  const recordA = a as Record<string, unknown>;
  const recordB = b as Record<string, unknown>;
  return keysA.every(
    (key) => Object.hasOwn(recordB, key) && samePlainData(recordA[key], recordB[key]),
  );
}
