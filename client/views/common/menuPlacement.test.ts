import { describe, expect, it } from "vitest";
import {
  CONVERSATION_MENU_SIZE,
  FOLDER_MENU_SIZE,
  MESSAGE_MENU_SIZE,
  placeContextMenu,
} from "./menuPlacement";

const window1200 = { width: 1200, height: 800 };

describe("placeContextMenu", () => {
  it.each([
    ["fits as is", { x: 100, y: 100 }, MESSAGE_MENU_SIZE, { x: 100, y: 100 }],
    ["near the right edge", { x: 1195, y: 100 }, CONVERSATION_MENU_SIZE, { x: 970, y: 100 }],
    ["near the bottom edge", { x: 10, y: 790 }, FOLDER_MENU_SIZE, { x: 10, y: 640 }],
    ["in the corner", { x: 1199, y: 799 }, MESSAGE_MENU_SIZE, { x: 990, y: 560 }],
  ])("%s", (_name, pointer, size, expected) => {
    expect(placeContextMenu(pointer, size, window1200)).toEqual(expected);
  });
});
