/**
 * Round 36 × 36 icon button. Its tooltip is also its accessible name.
 * Props: `icon` (a lucide-preact icon), `title` (tooltip text), `onClick`,
 * `iconSize` (20 unless given), `active` (highlighted, e.g. an open panel),
 * `testId`, `class` (extra classes), `disabled`.
 */
import type { JSX } from "preact";
import type { LucideIcon } from "lucide-preact";
import "./common.css";

export type { LucideIcon };

interface IconButtonProps {
  icon: LucideIcon;
  title: string;
  onClick?: (event: JSX.TargetedMouseEvent<HTMLButtonElement>) => void;
  iconSize?: number;
  active?: boolean;
  testId?: string;
  class?: string;
  disabled?: boolean;
}

export function IconButton(props: IconButtonProps) {
  const Icon = props.icon;
  const classes = ["icon-btn", props.active ? "icon-btn--active" : "", props.class ?? ""];
  return (
    <button
      type="button"
      class={classes.filter(Boolean).join(" ")}
      title={props.title}
      aria-label={props.title}
      aria-pressed={props.active === undefined ? undefined : props.active}
      data-testid={props.testId}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      <Icon size={props.iconSize ?? 20} />
    </button>
  );
}
