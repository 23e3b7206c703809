// The composer's unsent text of each conversation: it follows the open conversation and is kept
// in local storage for the signed-in user, so neither a switch nor a restart loses it.
import { effect, untracked } from "@preact/signals";
import { activeConversation, composerText, editTarget, session, showDraft } from "./state";
import { isRecord } from "./viewModels";
import { readUserValue, storageOwner, writeUserValue } from "./userStorage";

type Drafts = Record<string, string>;

export function readDrafts(owner: string): Drafts {
  const stored = readUserValue("drafts", owner);
  if (!isRecord(stored)) return {};
  return Object.fromEntries(
    Object.entries(stored).filter((pair): pair is [string, string] => typeof pair[1] === "string"),
  );
}

function saveDraft(owner: string, conversationId: string, text: string): void {
  const drafts = readDrafts(owner);
  if (text === "") delete drafts[conversationId];
  else drafts[conversationId] = text;
  writeUserValue("drafts", owner, drafts);
}

/**
 * From now on the composer shows the open conversation's draft and every change of its text is
 * kept. A reply or an edit belongs to a message of the conversation it started in, so opening
 * another conversation ends it. Returns the function that stops this.
 */
export function keepDrafts(): () => void {
  let shown: { owner: string; conversationId: string } | null = null;
  const followConversation = effect(() => {
    const owner = storageOwner(session.value);
    const conversationId = activeConversation.value.id;
    untracked(() => {
      if (owner === null) {
        shown = null;
        return;
      }
      if (shown?.owner === owner && shown.conversationId === conversationId) return;
      shown = { owner, conversationId };
      showDraft(readDrafts(owner)[conversationId] ?? "");
    });
  });
  const keepText = effect(() => {
    const text = composerText.value;
    untracked(() => {
      // An edit's text is the message's, not a draft.
      if (shown && !editTarget.value) saveDraft(shown.owner, shown.conversationId, text);
    });
  });
  return () => {
    followConversation();
    keepText();
  };
}
