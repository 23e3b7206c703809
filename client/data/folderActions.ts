// Creating, renaming, deleting and muting folders.
import * as api from "./api";
import { callOrReport, callThenClose } from "./actionOutcomes";
import { saveMutedFolders } from "./preferences";
import { reloadList, signedInToken } from "./signedIn";
import {
  activeFolderId,
  mutedFolderIds,
  newFolderDialogOpen,
  renameFolderDraft,
  reportToComposer,
} from "./state";

/** The muted-folder list with one folder's entry switched. */
export function toggledFolderIds(ids: readonly string[], folderId: string): string[] {
  return ids.includes(folderId) ? ids.filter((id) => id !== folderId) : [...ids, folderId];
}

export function toggleFolderMute(folderId: string): void {
  mutedFolderIds.value = toggledFolderIds(mutedFolderIds.value, folderId);
  saveMutedFolders(mutedFolderIds.value);
}

export async function removeFolder(folderId: string): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  await callOrReport(() => api.deleteFolder(token, folderId), {
    onSuccess: () => {
      if (activeFolderId.value === folderId) activeFolderId.value = "all";
    },
    reload: reloadList,
    report: reportToComposer,
  });
}

export async function submitNewFolder(name: string): Promise<void> {
  const token = signedInToken();
  const trimmed = name.trim();
  if (!token || !trimmed) return;
  await callThenClose(() => api.createFolder(token, trimmed), {
    close: () => (newFolderDialogOpen.value = false),
    reload: reloadList,
  });
}

export async function submitFolderRename(folderId: string, name: string): Promise<void> {
  const token = signedInToken();
  const trimmed = name.trim();
  if (!token || !trimmed) return;
  await callThenClose(() => api.renameFolder(token, folderId, trimmed), {
    close: () => (renameFolderDraft.value = null),
    reload: reloadList,
  });
}
