/**
 * Narrows the theme's font list to the families this system has, keeping their order, so the
 * text looks exactly as with the whole list. The webview looks up every family of the list for
 * each size and weight the page uses, and each family it cannot find costs a slow fontconfig
 * round of its own: with the named families missing, as on most Linux systems, that was most of
 * the first layout. Tried once here, a family costs one lookup.
 */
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

/** Puts the narrowed list on the root element, ahead of the first layout. */
export function narrowFontsToInstalled(): void {
  const root = document.documentElement;
  const list = getComputedStyle(root).getPropertyValue(FONT_PROPERTY).trim();
  const context = document.createElement("canvas").getContext("2d");
  if (!list || !context) return;
  const narrowed = installedFontList(list, (family) => measuresAsInstalled(context, family));
  if (narrowed) root.style.setProperty(FONT_PROPERTY, narrowed);
}
