import { folderMenu, mutedFolderIds, renameFolderDraft } from "../../data/state";
import type { FolderRecord } from "../../data/types";
import { ContextMenu, MenuItem } from "../common/ContextMenu";
import { removeFolder, toggleFolderMute } from "../../data/folderActions";
import { folderMenuEntries, type FolderAction } from "./menuEntries";
import { MENU_ICONS } from "./menuIcons";

function runFolderAction(action: FolderAction, folder: FolderRecord) {
  switch (action) {
    case "rename":
      renameFolderDraft.value = { id: folder.id, name: folder.name };
      return;
    case "toggleMute":
      return toggleFolderMute(folder.id);
    case "delete":
      return void removeFolder(folder.id);
  }
}

export function FolderMenu() {
  const menu = folderMenu.value;
  if (!menu) return null;
  return (
    <ContextMenu x={menu.x} y={menu.y} label={menu.folder.name} testId="folder-menu">
      {folderMenuEntries(menu.folder.id, mutedFolderIds.value).map((entry) => (
        <MenuItem
          key={entry.key}
          icon={MENU_ICONS[entry.icon]}
          label={entry.label}
          danger={entry.danger}
          testId={`folder-menu-${entry.key}`}
          onSelect={() => {
            folderMenu.value = null;
            runFolderAction(entry.action, menu.folder);
          }}
        />
      ))}
    </ContextMenu>
  );
}
