/**
 * A floating context menu (role "menu") at window coordinates `x`, `y`
 * (already placed with `placeContextMenu`). Clicks and right-clicks inside it
 * do not reach the layout, so they do not close it; each entry closes it
 * through its own handler.
 * ContextMenu props: `x`, `y`, `minWidth` (190 unless given; the conversation
 * menu uses 215), `label` (accessible name), `testId`, `children`.
 * MenuItem props: `icon` (optional lucide icon, 16 px), `label`, `onSelect`,
 * `danger` (red text), `testId`, `disabled`.
 */
import type { ComponentChildren, JSX } from "preact";
import type { LucideIcon } from "./IconButton";
import "./common.css";

interface ContextMenuProps {
  x: number;
  y: number;
  minWidth?: number;
  label?: string;
  testId?: string;
  children?: ComponentChildren;
}

export function ContextMenu(props: ContextMenuProps) {
  const style = {
    left: `${props.x}px`,
    top: `${props.y}px`,
    minWidth: `${props.minWidth ?? 190}px`,
  };
  return (
    <div
      class="context-menu"
      role="menu"
      aria-label={props.label}
      data-testid={props.testId}
      style={style}
      onClick={keepInside}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      {props.children}
    </div>
  );
}

function keepInside(event: JSX.TargetedMouseEvent<HTMLElement>) {
  event.stopPropagation();
}

interface MenuItemProps {
  icon?: LucideIcon;
  label: ComponentChildren;
  onSelect: () => void;
  danger?: boolean;
  testId?: string;
  disabled?: boolean;
}

export function MenuItem(props: MenuItemProps) {
  const Icon = props.icon;
  return (
    <button
      type="button"
      role="menuitem"
      class={props.danger ? "menu-item menu-item--danger" : "menu-item"}
      data-testid={props.testId}
      disabled={props.disabled}
      onClick={() => props.onSelect()}
    >
      {Icon && <Icon size={16} />}
      <span class="menu-item__label">{props.label}</span>
    </button>
  );
}
