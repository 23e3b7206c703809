// What the information panel and the create-topic dialog send, and what they show afterwards.
import { createInvite, createTopic, listTopics, updateGroup } from "../../data/api";
import { loadConversation } from "../../data/flows";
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
} from "../../data/state";
import { signedInToken } from "../manage/context";
import { errorText } from "../manage/settle";
import { buildGroupSettingsBody } from "./groupSettingsBody";

async function copyToClipboard(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // The link is shown in the panel; a refused clipboard changes nothing else.
  }
}

export async function createInvitation(): Promise<void> {
  const token = signedInToken();
  const conversation = activeConversation.value;
  if (!token) return;
  try {
    const link = await createInvite(token, conversation.id);
    inviteUrl.value = link;
    await copyToClipboard(link);
    infoNotice.value = "Ссылка-приглашение создана и скопирована";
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
