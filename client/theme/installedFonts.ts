/**
 * Narrows the theme's font list to the families this system has, keeping their order, so the
 * text looks exactly as with the whole list. The webview looks up every family of the list for
 * each size and weight the page uses, and each family it cannot find costs a slow fontconfig
 * round of its own: with the named families missing, as on most Linux systems, that was most of
 * the first layout. Tried once here, a family costs one lookup.
 */
import { parseJson, readStored, writeStored } from "../data/preferences";

const FONT_PROPERTY = "--font-family";
const GENERIC_FAMILIES = new Set([
  "serif",
  "sans-serif",
  "monospace",
  "cursive",
  "fantasy",
  "system-ui",
  "ui-serif",
  "ui-sans-serif",
  "ui-monospace",
  "ui-rounded",
  "math",
  "emoji",
  "fangsong",
]);

/** The families of a CSS font list, each as written (quotes kept). */
export function fontFamiliesOf(list: string): string[] {
  const families: string[] = [];
  let current = "";
  let quote: string | null = null;
  for (const char of list) {
    if (quote) {
      if (char === quote) quote = null;
    } else if (char === '"' || char === "'") {
      quote = char;
    } else if (char === ",") {
      families.push(current.trim());
      current = "";
      continue;
    }
    current += char;
  }
  families.push(current.trim());
  return families.filter((family) => family !== "");
}

/** `list` without the families `isInstalled` denies; generic families always stay. */
export function installedFontList(list: string, isInstalled: (family: string) => boolean): string {
  return fontFamiliesOf(list)
    .filter((family) => GENERIC_FAMILIES.has(family.toLowerCase()) || isInstalled(family))
    .join(", ");
}

const SAMPLE = "mmmmmmmmmwwwwwlliiЖжщ0";

/** Whether text in `family` measures differently from both fallbacks: the family was found. */
function measuresAsInstalled(context: CanvasRenderingContext2D, family: string): boolean {
  return ["monospace", "serif"].some((fallback) => {
    context.font = `72px ${fallback}`;
    const without = context.measureText(SAMPLE).width;
    context.font = `72px ${family}, ${fallback}`;
    return context.measureText(SAMPLE).width !== without;
  });
}

/** Tells installed families by measuring text on a canvas; null without a canvas. */
function installedByMeasuring(): ((family: string) => boolean) | null {
  const context = document.createElement("canvas").getContext("2d");
  return context ? (family) => measuresAsInstalled(context, family) : null;
}

/** The narrowed list found at an earlier start, kept with the theme list it was found for. */
const KEPT_KEY = "velk_installed_fonts_v1";

function keptNarrowing(list: string): string | null {
  const kept = parseJson(readStored(KEPT_KEY)) as { list?: unknown; narrowed?: unknown } | null;
  if (!kept || kept.list !== list || typeof kept.narrowed !== "string") return null;
  return kept.narrowed || null;
}

/**
 * Puts the narrowed list on the root element, ahead of the first layout. Trying the families
 * costs 20–40 ms, so a start after the first uses the list the one before found and returns the
 * trial, to be run once the first frame is drawn: a font installed or removed since then counts
 * from that moment. The first start tries at once; its returned trial does nothing.
 */
export function narrowFontsToInstalled(
  isInstalled: ((family: string) => boolean) | null = installedByMeasuring(),
): () => void {
  const root = document.documentElement;
  const list = getComputedStyle(root).getPropertyValue(FONT_PROPERTY).trim();
  if (!list || !isInstalled) return () => {};
  let shown: string | null = null;
  const show = (narrowed: string) => {
    if (!narrowed || narrowed === shown) return;
    root.style.setProperty(FONT_PROPERTY, narrowed);
    shown = narrowed;
  };
  const kept = keptNarrowing(list);
  const tryFamilies = () => {
    const narrowed = installedFontList(list, isInstalled);
    show(narrowed);
    if (narrowed !== kept) writeStored(KEPT_KEY, JSON.stringify({ list, narrowed }));
  };
  if (kept === null) {
    tryFamilies();
    return () => {};
  }
  show(kept);
  return tryFamilies;
}
