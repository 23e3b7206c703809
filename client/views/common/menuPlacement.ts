/**
 * Where a context menu opens: its top-left corner at the pointer, pulled left
 * and up so that a menu of the given size fits in the window.
 */
export interface MenuSize {
  width: number;
  height: number;
}

export const MESSAGE_MENU_SIZE: MenuSize = { width: 210, height: 240 };
export const FOLDER_MENU_SIZE: MenuSize = { width: 220, height: 160 };
export const CONVERSATION_MENU_SIZE: MenuSize = { width: 230, height: 280 };

export function placeContextMenu(
  pointer: { x: number; y: number },
  menu: MenuSize,
  viewport: { width: number; height: number } = {
    width: window.innerWidth,
    height: window.innerHeight,
  },
): { x: number; y: number } {
  return {
    x: Math.min(pointer.x, viewport.width - menu.width),
    y: Math.min(pointer.y, viewport.height - menu.height),
  };
}
