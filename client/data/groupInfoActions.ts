// What the information panel and the create-topic dialog send, and what they show afterwards.
import { createInvite, createTopic, listTopics, updateGroup } from "./api";
import { loadConversation } from "./flows";
import {
  activeConversation,
  activeConversationId,
  createTopicDialogOpen,
  createTopicError,
  groupSettingsForm,
  infoNotice,
  inviteUrl,
  newTopicIcon,
  newTopicTitle,
  topics,
} from "./state";
import { errorText } from "./errorText";
import { buildGroupSettingsBody } from "./groupSettingsBody";
import { signedInToken } from "./signedIn";

/**
 * Starts writing a text that is still to come to the clipboard, and resolves to whether the
 * clipboard took it. The webview lets a page write only shortly after the user's click, which is
 * over by the time the service answers, so the write starts at the click and waits for the text.
 */
function copyWhenReady(text: Promise<string>): Promise<boolean> {
  const blob = text.then((value) => new Blob([value], { type: "text/plain" }));
  blob.catch(() => undefined); // a failed text is reported by its caller
  return navigator.clipboard.write([new ClipboardItem({ "text/plain": blob })]).then(
    () => true,
    () => false,
  );
}

export async function createInvitation(): Promise<void> {
  const token = signedInToken();
  const conversation = activeConversation.value;
  if (!token) return;
  const link = createInvite(token, conversation.id);
  const copied = copyWhenReady(link);
  try {
    inviteUrl.value = await link;
    // The link stays in the panel's field either way; the notice says whether it was copied.
    infoNotice.value = (await copied)
      ? "Ссылка-приглашение создана и скопирована"
      : "Ссылка-приглашение создана, но не скопирована";
  } catch (failure) {
    infoNotice.value = errorText(failure);
  }
}

/** Creates a topic from the shared form and refreshes the open group's topics. */
async function createTopicFromForm(token: string, conversationId: string): Promise<void> {
  await createTopic(token, conversationId, newTopicTitle.value.trim(), newTopicIcon.value);
  newTopicTitle.value = "";
  const { items } = await listTopics(token, conversationId);
  // Another conversation may have opened meanwhile; its topics must stay its own.
  if (activeConversationId.value === conversationId) topics.value = items;
}

export async function createTopicFromPanel(): Promise<void> {
  const token = signedInToken();
  if (!token || !newTopicTitle.value.trim()) return;
  try {
    await createTopicFromForm(token, activeConversation.value.id);
    infoNotice.value = "Тема создана";
  } catch (failure) {
    infoNotice.value = errorText(failure);
  }
}

export async function createTopicFromDialog(): Promise<void> {
  const token = signedInToken();
  if (!token || !newTopicTitle.value.trim()) return;
  createTopicError.value = null;
  try {
    await createTopicFromForm(token, activeConversation.value.id);
    createTopicDialogOpen.value = false;
  } catch (failure) {
    createTopicError.value = errorText(failure);
  }
}

export async function saveGroupSettings(): Promise<void> {
  const token = signedInToken();
  const { id, kind } = activeConversation.value;
  if (!token) return;
  try {
    await updateGroup(token, id, buildGroupSettingsBody(groupSettingsForm.value, kind));
  } catch (failure) {
    infoNotice.value = errorText(failure);
    return;
  }
  infoNotice.value = "Настройки чата сохранены";
  await loadConversation(id, kind, token);
}
