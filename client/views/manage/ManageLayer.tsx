/** Menus and dialogs for conversations, folders, groups, devices and forwarding. */
export function ManageLayer() {
  return null;
}
