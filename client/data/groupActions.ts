// Creating a group or channel, and joining one from the catalogue of open groups.
import * as api from "./api";
import { callThenClose } from "./actionOutcomes";
import { reloadList, signedInToken } from "./signedIn";
import { catalogueDialogOpen, catalogueGroups, createGroupDialogOpen } from "./state";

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
