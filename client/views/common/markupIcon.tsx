/**
 * A lucide icon drawn as one element whose shapes the webview parses from markup. Lucide's own
 * component builds every path through Preact, one element and attribute at a time; with some 25
 * icons on the main screen that was a quarter of its first render. The picture and the element's
 * attributes are the same as lucide's.
 */
import type { VNode } from "preact";
import type { LucideIcon, LucideIconData, LucideIconNode, LucideProps } from "lucide-preact";

/** The shapes of `icon`, read from the element it describes itself with; null if it does not. */
export function lucideIconData(icon: LucideIcon): LucideIconData | null {
  const described = icon({}) as VNode<{ icon?: LucideIconData }> | null;
  const data = described?.props?.icon;
  return data && Array.isArray(data.node) ? data : null;
}

function escapeAttribute(value: unknown): string {
  return String(value).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

function nodeMarkup([tag, attributes, children]: LucideIconNode): string {
  const written = Object.entries(attributes)
    .filter(([name]) => name !== "key")
    .map(([name, value]) => ` ${name}="${escapeAttribute(value)}"`)
    .join("");
  return `<${tag}${written}>${(children ?? []).map(nodeMarkup).join("")}</${tag}>`;
}

/** The shapes of `data` as SVG markup, in lucide's order. */
export function iconMarkup(data: LucideIconData): string {
  return data.node.map(nodeMarkup).join("");
}

/** `icon` as a one-element icon; lucide's component itself if its shapes cannot be read. */
export function markupIcon(icon: LucideIcon): LucideIcon {
  const data = lucideIconData(icon);
  if (!data) return icon;
  const inner = { __html: iconMarkup(data) };
  const viewBox = `0 0 ${data.size ?? data.width ?? 24} ${data.size ?? data.height ?? 24}`;
  const names = [data.name, ...(data.aliases ?? [])].filter(Boolean);
  const iconClass = ["lucide", ...names.map((name) => `lucide-${name}`)].join(" ");
  const drawn = ({
    size = 24,
    color = "currentColor",
    strokeWidth = 2,
    class: extraClass,
    children: _children,
    ...rest
  }: LucideProps) => (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox={viewBox}
      fill="none"
      stroke={color}
      stroke-width={strokeWidth}
      stroke-linecap="round"
      stroke-linejoin="round"
      class={extraClass ? `${iconClass} ${extraClass}` : iconClass}
      aria-hidden={hasAccessibleName(rest) ? undefined : "true"}
      {...rest}
      dangerouslySetInnerHTML={inner}
    />
  );
  drawn.displayName = icon.displayName;
  return drawn;
}

/** Lucide leaves an icon visible to assistive technology once it is given a name or a role. */
function hasAccessibleName(props: Record<string, unknown>): boolean {
  return Object.keys(props).some(
    (name) => name === "title" || name === "role" || name.startsWith("aria-"),
  );
}
