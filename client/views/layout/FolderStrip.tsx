// The folder tabs: three built-in tabs, the user's folders and the "+" tab.
import { BellOff, Plus } from "lucide-preact";
import type { JSX } from "preact";
import {
  activeFolderId,
  conversations,
  folders,
  mutedFolderIds,
  openNewFolderDialog,
  session,
  showFolderMenu,
} from "../../data/state";
import type { FolderRecord } from "../../data/types";
import { FOLDER_MENU_SIZE, placeContextMenu } from "../common/menuPlacement";
import { BUILT_IN_TABS, tabUnreadTotal } from "./conversationFilters";

const FOLDER_TAB_TOOLTIP = "ПКМ: переименовать, удалить или тихий режим";

export function FolderStrip() {
  const signedIn = Boolean(session.value?.token);
  return (
    <nav
      class="folder-strip scroll-x-thin"
      role="tablist"
      aria-label="Папки"
      data-testid="folder-strip"
    >
      {BUILT_IN_TABS.map((tab) => (
        <FolderTab key={tab.id} id={tab.id} label={tab.label} />
      ))}
      {folders.value.map((folder) => (
        <FolderTab
          key={folder.id}
          id={folder.id}
          label={folder.name}
          folder={folder}
          muted={mutedFolderIds.value.includes(folder.id)}
          onContextMenu={signedIn ? (event) => openFolderMenu(event, folder) : undefined}
        />
      ))}
      {signedIn && (
        <button
          type="button"
          class="folder-tab folder-tab--add"
          title="Создать папку"
          aria-label="Создать папку"
          data-testid="folder-tab-add"
          onClick={openNewFolderDialog}
        >
          <Plus size={14} />
        </button>
      )}
    </nav>
  );
}

interface FolderTabProps {
  id: string;
  label: string;
  folder?: FolderRecord;
  muted?: boolean;
  onContextMenu?: (event: JSX.TargetedMouseEvent<HTMLButtonElement>) => void;
}

function FolderTab(props: FolderTabProps) {
  const selected = activeFolderId.value === props.id;
  const total = tabUnreadTotal(conversations.value, props.id, folders.value);
  const showBadge = total > 0 && !props.muted;
  return (
    <button
      type="button"
      role="tab"
      aria-selected={selected}
      class={selected ? "folder-tab folder-tab--selected" : "folder-tab"}
      title={props.folder ? FOLDER_TAB_TOOLTIP : undefined}
      data-testid={`folder-tab-${props.id}`}
      onClick={() => (activeFolderId.value = props.id)}
      onContextMenu={props.onContextMenu}
    >
      {props.muted && (
        <BellOff size={11} class="folder-tab__muted" data-testid="folder-muted-mark" />
      )}
      <span>{props.label}</span>
      {showBadge && (
        <span class="folder-tab__badge" data-testid="folder-badge">
          {total}
        </span>
      )}
    </button>
  );
}

function openFolderMenu(event: JSX.TargetedMouseEvent<HTMLElement>, folder: FolderRecord): void {
  event.preventDefault();
  event.stopPropagation();
  const at = placeContextMenu({ x: event.clientX, y: event.clientY }, FOLDER_MENU_SIZE);
  showFolderMenu(at, folder);
}
