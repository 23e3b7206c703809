// The conversation, folder, group and device actions, each ending by its row of the failure table.
import * as api from "../../data/api";
import { saveMutedFolders } from "../../data/preferences";
import {
  activeFolderId,
  catalogueDialogOpen,
  catalogueGroups,
  composerError,
  contactSearchResults,
  createGroupDialogOpen,
  devices,
  mutedFolderIds,
  newFolderDialogOpen,
  renameFolderDraft,
} from "../../data/state";
import type { ConversationView } from "../../data/views";
import { reloadList, signedInToken } from "./context";
import type { ConversationAction } from "./menuEntries";
import { toggledFolderIds } from "./menuEntries";
import { callOrReport, callThenClose, callThenReload } from "./settle";

const reportToComposer = (text: string) => {
  composerError.value = text;
};

export async function runConversationAction(action: ConversationAction, chat: ConversationView) {
  const token = signedInToken();
  if (!token || !chat.isRemote) return;
  switch (action.type) {
    case "prefs":
      return callThenReload(
        () => api.updateConversationPrefs(token, chat.id, action.prefs),
        reloadList,
      );
    case "folder": {
      const change = action.add ? api.addToFolder : api.removeFromFolder;
      return callThenReload(() => change(token, action.folderId, chat.id), reloadList);
    }
    case "leaveGroup":
      return callThenReload(() => api.leaveGroup(token, chat.id), reloadList);
    case "deleteGroup":
      return callOrReport(() => api.deleteGroup(token, chat.id), {
        reload: reloadList,
        report: reportToComposer,
      });
  }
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

export async function submitNewGroup(
  title: string,
  kind: "group" | "channel",
  visibility: "private" | "open",
): Promise<void> {
  const token = signedInToken();
  const trimmed = title.trim();
  if (!token || !trimmed) return;
  await callThenClose(() => api.createGroup(token, trimmed, kind, visibility), {
    close: () => (createGroupDialogOpen.value = false),
    reload: reloadList,
  });
}

export async function joinFromCatalogue(groupId: string): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  await callThenClose(() => api.joinGroup(token, groupId), {
    close: () => (catalogueDialogOpen.value = false),
    reload: reloadList,
  });
}

/** Fills the catalogue; until the answer comes the previous list stays. */
export async function loadCatalogue(): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  try {
    catalogueGroups.value = await api.listCatalogue(token);
  } catch {
    // The host could not be reached: the previous list stays.
  }
}

export async function loadDevices(): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  try {
    devices.value = await api.listDevices(token);
  } catch {
    // The host could not be reached: the previous list stays.
  }
}

/** Disconnects a device; whatever the service answered it leaves the list. */
export async function disconnectDevice(deviceId: string): Promise<void> {
  const token = signedInToken();
  if (!token) return;
  try {
    await api.revokeDevice(token, deviceId);
  } catch {
    return;
  }
  devices.value = devices.value.filter((d) => d.device_id !== deviceId);
}

export async function searchContacts(query: string): Promise<void> {
  const token = signedInToken();
  const trimmed = query.trim();
  if (!token || !trimmed) return;
  try {
    contactSearchResults.value = await api.searchUsers(token, trimmed);
  } catch {
    // The host could not be reached: the previous results stay.
  }
}
