// Closing rules of the floating menus.
import { batch } from "@preact/signals";
import { conversationMenu, folderMenu, mainMenuOpen, messageMenu } from "../../data/state";

/** A click anywhere in the main screen (outside the menus themselves) closes every menu. */
export function closeAllMenus(): void {
  batch(() => {
    messageMenu.value = null;
    folderMenu.value = null;
    conversationMenu.value = null;
    mainMenuOpen.value = false;
  });
}
