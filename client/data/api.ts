// The service operations the flows and views call; each takes the session token first.
//
// How each fails, the failure table of the operations:
// - `callOrFail`: a failure status fails with the service's `detail`, else "HTTP {status}";
// - `callOrFailByStatus`: the lists fail with "HTTP {status}" alone;
// - `call` with its answer checked: the lookups answer an empty value on a failure status;
// - `call` alone: the status is not looked at;
// - `uploadAttachment`: a failure status, or an answer naming no attachment, fails with the
//   service's `detail`, else "Ошибка загрузки (HTTP {status})".
// In every row a failure of the host itself rejects with the host's plain text.
import { detailFailure, refusedFailure, statusFailure, type ServiceError } from "./serviceError";
import {
  firstArray,
  firstObject,
  seg,
  serviceRequest,
  serviceUrl,
  type TransportResult,
} from "./transport";
import type {
  CatalogueEntry,
  ConversationPrefs,
  ConversationRecord,
  DeviceRecord,
  FolderRecord,
  GroupRecord,
  GroupSettingsUpdate,
  MemberRecord,
  MessageDetails,
  MessageRecord,
  TopicRecord,
  UserSearchResult,
} from "./types";

export { serviceRequest, type TransportResult } from "./transport";
export {
  loadExternalPreview,
  resolveMediaUrl,
  setHostToken,
  uploadAttachment,
  type LocalFile,
} from "./media";

type Token = string | null | undefined;

const V1 = "/v2/comm/v1";
const conversationPath = (id: string) => `${V1}/conversations/${seg(id)}`;
const messagePath = (conv: string, msg: string) => `${conversationPath(conv)}/messages/${seg(msg)}`;
const groupPath = (id: string) => `${V1}/groups/${seg(id)}`;
const folderPath = (id: string) => `${V1}/folders/${seg(id)}`;

/** The main thread is never named on the wire. */
function isTopic(topicId: string | null | undefined): topicId is string {
  return !!topicId && topicId !== "general";
}

async function call(
  method: "GET" | "POST" | "PATCH" | "DELETE",
  path: string,
  token: Token,
  body?: unknown,
) {
  return serviceRequest(method, serviceUrl(path), token, body);
}

/** Calls and fails with the service's `detail` or "HTTP {status}". */
async function callOrFail(
  method: "GET" | "POST" | "PATCH" | "DELETE",
  path: string,
  token: Token,
  body?: unknown,
): Promise<TransportResult> {
  const result = await call(method, path, token, body);
  if (!result.ok) throw detailFailure(result);
  return result;
}

/** Reads a list and fails with "HTTP {status}", or with `failureOf` where it tells more. */
async function callOrFailByStatus(
  path: string,
  token: Token,
  failureOf: (result: TransportResult) => ServiceError = statusFailure,
): Promise<TransportResult> {
  const result = await call("GET", path, token);
  if (!result.ok) throw failureOf(result);
  return result;
}

// Conversations and messages.

/** A refused token is told apart from other failures: the session ends on it. */
function listFailure(result: TransportResult): ServiceError {
  const refused = result.status === 401 || result.status === 403;
  return refused ? refusedFailure(result) : statusFailure(result);
}

export async function listConversations(
  token: Token,
): Promise<{ conversations: ConversationRecord[]; folders: FolderRecord[] }> {
  const result = await callOrFailByStatus(`${V1}/conversations`, token, listFailure);
  return {
    conversations: firstArray(result.data, ["", "conversations", "items"]),
    folders: firstArray(result.data, ["folders"]),
  };
}

export async function listMessages(
  token: Token,
  conversationId: string,
  limit = 100,
): Promise<MessageRecord[]> {
  const path = `${conversationPath(conversationId)}/messages?limit=${limit}`;
  const result = await callOrFailByStatus(path, token);
  return firstArray(result.data, ["", "messages", "items"]);
}

export async function sendMessage(
  token: Token,
  conversationId: string,
  text: string,
  topicId?: string | null,
  replyId?: string | null,
  attachmentIds?: string[] | null,
): Promise<MessageRecord> {
  const body: Record<string, unknown> = { body: text };
  if (isTopic(topicId)) body.topic_id = topicId;
  if (replyId) body.reply_id = replyId;
  if (attachmentIds && attachmentIds.length > 0) body.attachment_ids = attachmentIds;
  const result = await callOrFail(
    "POST",
    `${conversationPath(conversationId)}/messages`,
    token,
    body,
  );
  return result.data?.message ?? result.data;
}

export async function editMessage(
  token: Token,
  conversationId: string,
  messageId: string,
  text: string,
): Promise<void> {
  await callOrFail("PATCH", messagePath(conversationId, messageId), token, { body: text });
}

export async function deleteMessage(token: Token, conversationId: string, messageId: string) {
  await call("DELETE", messagePath(conversationId, messageId), token);
}

export async function pinMessage(token: Token, conversationId: string, messageId: string) {
  await call("POST", `${messagePath(conversationId, messageId)}/pin`, token);
}

/** Adds the user's reaction, or withdraws it: the service toggles it. */
export async function toggleReaction(
  token: Token,
  conversationId: string,
  messageId: string,
  emoji: string,
) {
  await call("POST", `${messagePath(conversationId, messageId)}/reactions`, token, { emoji });
}

export async function forwardMessage(
  token: Token,
  conversationId: string,
  messageId: string,
  targetConversationId: string,
  targetTopicId?: string | null,
): Promise<void> {
  const body: Record<string, unknown> = { target_conversation_id: targetConversationId };
  if (isTopic(targetTopicId)) body.target_topic_id = targetTopicId;
  await callOrFail("POST", `${messagePath(conversationId, messageId)}/forward`, token, body);
}

export async function getMessageDetails(
  token: Token,
  conversationId: string,
  messageId: string,
): Promise<MessageDetails> {
  const result = await call("GET", `${messagePath(conversationId, messageId)}/details`, token);
  if (!result.ok) return { views: [], reactions: [] };
  return {
    views: firstArray(result.data, ["views"]),
    reactions: firstArray(result.data, ["reactions"]),
  };
}

export async function updateConversationPrefs(
  token: Token,
  conversationId: string,
  prefs: ConversationPrefs,
): Promise<void> {
  await callOrFail("PATCH", `${conversationPath(conversationId)}/prefs`, token, prefs);
}

// Groups, channels and topics.

export async function getGroup(token: Token, groupId: string): Promise<GroupRecord | null> {
  const result = await call("GET", groupPath(groupId), token);
  return result.ok ? firstObject<GroupRecord>(result.data, ["group"]) : null;
}

export async function updateGroup(
  token: Token,
  groupId: string,
  settings: GroupSettingsUpdate,
): Promise<void> {
  await callOrFail("PATCH", groupPath(groupId), token, settings);
}

export async function createInvite(token: Token, groupId: string): Promise<string> {
  const result = await call("POST", `${groupPath(groupId)}/invites`, token);
  const url = result.data?.url;
  if (!result.ok || typeof url !== "string" || !url) throw detailFailure(result);
  return url;
}

export async function listMembers(token: Token, groupId: string): Promise<MemberRecord[]> {
  const result = await call("GET", `${groupPath(groupId)}/members`, token);
  return result.ok ? firstArray(result.data, ["members", "items"]) : [];
}

export interface TopicList {
  items: TopicRecord[];
  canCreate: boolean;
  canManage: boolean;
}

export async function listTopics(token: Token, groupId: string): Promise<TopicList> {
  const result = await call("GET", `${groupPath(groupId)}/topics`, token);
  if (!result.ok) return { items: [], canCreate: false, canManage: false };
  return {
    items: firstArray(result.data, ["topics", "items"]),
    canCreate: result.data?.can_create === true,
    canManage: result.data?.can_manage === true,
  };
}

export async function createTopic(
  token: Token,
  groupId: string,
  title: string,
  icon = "💬",
): Promise<TopicRecord | null> {
  const result = await callOrFail("POST", `${groupPath(groupId)}/topics`, token, { title, icon });
  return firstObject<TopicRecord>(result.data, ["topic", "item"]);
}

export async function listCatalogue(token: Token): Promise<CatalogueEntry[]> {
  const result = await call("GET", `${V1}/groups/catalogue`, token);
  return result.ok ? firstArray(result.data, ["groups", "items"]) : [];
}

export async function createGroup(
  token: Token,
  title: string,
  kind: "group" | "channel",
  visibility: "private" | "open",
  description = "",
): Promise<string | null> {
  const body = {
    title,
    kind,
    visibility,
    join_mode: visibility === "open" ? "free" : "invite",
    description,
  };
  const result = await callOrFail("POST", `${V1}/groups`, token, body);
  const id = result.data?.group?.id ?? result.data?.id;
  return id === undefined || id === null ? null : String(id);
}

export async function joinGroup(token: Token, groupId: string): Promise<void> {
  await callOrFail("POST", `${groupPath(groupId)}/join`, token);
}

export async function leaveGroup(token: Token, groupId: string): Promise<void> {
  await callOrFail("POST", `${groupPath(groupId)}/leave`, token);
}

export async function deleteGroup(token: Token, groupId: string): Promise<void> {
  await callOrFail("DELETE", groupPath(groupId), token);
}

// Folders.

export async function createFolder(token: Token, name: string): Promise<FolderRecord | null> {
  const result = await callOrFail("POST", `${V1}/folders`, token, { name });
  return firstObject<FolderRecord>(result.data, ["folder", "item"]);
}

export async function renameFolder(token: Token, folderId: string, name: string): Promise<void> {
  await callOrFail("PATCH", folderPath(folderId), token, { name });
}

export async function deleteFolder(token: Token, folderId: string): Promise<void> {
  await callOrFail("DELETE", folderPath(folderId), token);
}

export async function addToFolder(token: Token, folderId: string, conversationId: string) {
  await callOrFail("POST", `${folderPath(folderId)}/items`, token, {
    conversation_id: conversationId,
  });
}

export async function removeFromFolder(token: Token, folderId: string, conversationId: string) {
  await callOrFail("DELETE", `${folderPath(folderId)}/items/${seg(conversationId)}`, token);
}

// Users and devices.

export async function searchUsers(token: Token, query: string): Promise<UserSearchResult[]> {
  const result = await call("GET", `/v2/comm/users/search?q=${encodeURIComponent(query)}`, token);
  return result.ok ? firstArray(result.data, ["users", "items"]) : [];
}

export async function listDevices(token: Token): Promise<DeviceRecord[]> {
  const result = await call("GET", "/v2/comm/devices", token);
  return result.ok ? firstArray(result.data, ["devices", "items"]) : [];
}

export async function revokeDevice(token: Token, deviceId: string): Promise<void> {
  await call("DELETE", `/v2/comm/devices/${seg(deviceId)}`, token);
}
