// What a conversation's menu does: its preferences, its folders, leaving or deleting its group.
import * as api from "./api";
import { callOrReport, callThenReload } from "./actionOutcomes";
import { reloadList, signedInToken } from "./signedIn";
import { reportToComposer } from "./state";
import type { ConversationPrefs } from "./types";
import type { ConversationView } from "./viewModels";

export type ConversationAction =
  | { type: "prefs"; prefs: ConversationPrefs }
  | { type: "folder"; folderId: string; add: boolean }
  | { type: "leaveGroup" }
  | { type: "deleteGroup" };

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
