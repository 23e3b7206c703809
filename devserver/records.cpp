/*
 * Builds the JSON records the API returns for messages, conversation lists, folders and groups by
 * reading SQLite rows through prepared statements. Both message queries share one column list, and
 * read_messages turns their rows into records. For reactions and attachments it uses two
 * statements that it prepares once and rebinds for each row. Visibility is enforced in SQL:
 * message queries require ids at or above visible_from, and the conversation list covers only the
 * viewer's memberships.
 */
#include "devserver/records.h"

#include <string>

namespace velk::devserver {

namespace {

// read_messages reads columns by index: 0 id, 1 sender name, 2 sender id, 3 body, 4 created_at, 5
// topic id, 6 reply author, 7 reply body, 8 view count, 9 edited_at. The reply join also requires
// the same conversation, so a reply_id pointing elsewhere or at a missing row leaves 6 and 7 null.
// The trailing space lets callers append their WHERE directly.
constexpr const char* kMessageColumns =
    "SELECT m.id, u.name, m.sender_id, m.body, m.created_at, m.topic_id, "
    "ru.name, r.body, (SELECT COUNT(*) FROM views v WHERE v.message_id = m.id), m.edited_at "
    "FROM messages m JOIN users u ON u.id = m.sender_id "
    "LEFT JOIN messages r ON r.id = m.reply_id AND r.conversation_id = m.conversation_id "
    "LEFT JOIN users ru ON ru.id = r.sender_id ";

json reactions_of(Statement& select, std::int64_t message_id, std::int64_t viewer) {
  // Resetting first lets one prepared statement be rebound for every message. "mine" is true when
  // any row of the emoji group is the viewer's, and groups come in order of their earliest
  // reaction.
  select.reset();
  select.bind(1, message_id).bind(2, viewer);
  json reactions = json::array();
  while (select.step()) {
    reactions.push_back({{"emoji", select.text(0)},
                         {"count", select.integer(1)},
                         {"mine", select.integer(2) != 0}});
  }
  return reactions;
}

json attachments_of(Statement& select, std::int64_t message_id) {
  select.reset();
  select.bind(1, message_id);
  json attachments = json::array();
  while (select.step()) {
    attachments.push_back({{"id", std::to_string(select.integer(0))},
                           {"filename", select.text(1)},
                           {"media_type", select.text(2)},
                           {"size", select.integer(3)},
                           {"url", attachment_url(select.integer(0))}});
  }
  return attachments;
}

// Reads the rows of a kMessageColumns query into records, with reactions and attachments.
json read_messages(Database& db, Statement& rows, std::int64_t viewer) {
  auto reactions = db.prepare(
      "SELECT emoji, COUNT(*), MAX(user_id = ?2) FROM reactions WHERE message_id = ?1 "
      "GROUP BY emoji ORDER BY MIN(created_at), emoji");
  auto attachments = db.prepare(
      "SELECT a.id, a.filename, a.media_type, a.size FROM message_attachments ma "
      "JOIN attachments a ON a.id = ma.attachment_id WHERE ma.message_id = ?1 ORDER BY "
      "ma.position");
  json records = json::array();
  while (rows.step()) {
    const std::int64_t id = rows.integer(0);
    json record = {{"id", std::to_string(id)},
                   {"sender_name", rows.text(1)},
                   {"is_own", rows.integer(2) == viewer},
                   {"body", rows.text(3)},
                   {"created_at", rows.text(4)},
                   {"views_count", rows.integer(8)}};
    // Optional fields are added only when present, so clients see missing keys rather than nulls.
    // The reply fields key on the reply body in column 7.
    if (!rows.is_null(5)) record["topic_id"] = std::to_string(rows.integer(5));
    if (!rows.is_null(7)) {
      record["reply_author"] = rows.text(6);
      record["reply_text"] = rows.text(7);
    }
    if (!rows.is_null(9)) record["edited_at"] = rows.text(9);
    record["reactions"] = reactions_of(reactions, id, viewer);
    record["attachments"] = attachments_of(attachments, id);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

std::string attachment_url(std::int64_t attachment_id) {
  return "/v2/comm/v1/attachments/" + std::to_string(attachment_id);
}

json message_records(Database& db, const ConversationAccess& access, std::int64_t viewer,
                     int limit) {
  // The inner query takes the newest `limit` visible rows in descending order, and the outer ORDER
  // BY 1 puts them back in ascending order. With ids 1 to 10 and limit 3, it yields 8, 9, 10.
  auto rows = db.prepare(std::string("SELECT * FROM (") + kMessageColumns +
                         "WHERE m.conversation_id = ?1 AND m.id >= ?2 ORDER BY m.id DESC LIMIT ?3"
                         ") ORDER BY 1");
  rows.bind(1, access.id).bind(2, access.visible_from()).bind(3, limit);
  return read_messages(db, rows, viewer);
}

std::optional<json> message_record(Database& db, const ConversationAccess& access,
                                   std::int64_t viewer, std::int64_t message_id) {
  auto rows = db.prepare(std::string(kMessageColumns) +
                         "WHERE m.conversation_id = ?1 AND m.id >= ?2 AND m.id = ?3");
  // This uses the same visible_from bound as the list, so a message older than the viewer's first
  // visible one gives none, just as a missing one does.
  rows.bind(1, access.id).bind(2, access.visible_from()).bind(3, message_id);
  json records = read_messages(db, rows, viewer);
  if (records.empty()) return std::nullopt;
  return records[0];
}

// The inner select gives one row per membership, with `since`. Unread counts messages from others
// above MAX(since - 1, last read). With since 0 and last read 5, ids above 5 count; with since 20
// and last read 5, ids from 20 up count.
json conversation_records(Database& db, std::int64_t viewer) {
  // `since` is the oldest message the viewer may see (history policy since_join).
  auto rows = db.prepare(
      "SELECT c.id, c.kind, c.title, c.avatar_url, c.updated_at, "
      " (SELECT COUNT(*) FROM members x WHERE x.conversation_id = c.id), "
      " COALESCE(p.muted, 0), "
      " (SELECT pm.body FROM messages pm WHERE pm.id = c.pinned_message_id), "
      " (SELECT lm.body FROM messages lm WHERE lm.conversation_id = c.id AND lm.id >= since "
      "  ORDER BY lm.id DESC LIMIT 1), "
      " (SELECT COUNT(*) FROM messages um WHERE um.conversation_id = c.id "
      "  AND um.id > MAX(since - 1, COALESCE(p.last_read_message_id, 0)) AND um.sender_id != ?1), "
      " CASE WHEN c.kind = 'direct' THEN (SELECT u.name FROM members o JOIN users u ON u.id = "
      "o.user_id "
      "  WHERE o.conversation_id = c.id AND o.user_id != ?1 LIMIT 1) END "
      "FROM (SELECT conversation_id, CASE WHEN cc.history_policy = 'since_join' "
      "      THEN first_visible_message_id ELSE 0 END AS since "
      "      FROM members JOIN conversations cc ON cc.id = conversation_id WHERE user_id = ?1) m "
      "JOIN conversations c ON c.id = m.conversation_id "
      "LEFT JOIN conversation_prefs p ON p.user_id = ?1 AND p.conversation_id = c.id "
      "WHERE COALESCE(p.archived, 0) = 0 AND COALESCE(p.hidden, 0) = 0 "
      "ORDER BY c.updated_at DESC, c.id DESC");
  rows.bind(1, viewer);
  json list = json::array();
  while (rows.step()) {
    const std::string kind = rows.text(1);
    std::string title = rows.text(2);
    // A direct conversation takes the other member's name when one exists, and otherwise keeps its
    // stored title.
    if (kind == "direct" && !rows.is_null(10)) title = rows.text(10);
    // The description field carries the pinned message's body, and is empty when nothing is
    // pinned.
    json record = {{"id", std::to_string(rows.integer(0))},
                   {"title", title},
                   {"kind", kind},
                   {"members_count", rows.integer(5)},
                   {"unread", rows.integer(9)},
                   {"muted", rows.integer(6) != 0},
                   {"description", rows.is_null(7) ? "" : rows.text(7)},
                   {"updated_at", rows.text(4)},
                   {"last_body", rows.is_null(8) ? "" : rows.text(8)}};
    if (!rows.is_null(3)) record["avatar_url"] = rows.text(3);
    list.push_back(std::move(record));
  }
  return list;
}

json folder_records(Database& db, std::int64_t viewer) {
  auto folders = db.prepare("SELECT id, name FROM folders WHERE user_id = ?1 ORDER BY id");
  folders.bind(1, viewer);
  auto items = db.prepare(
      "SELECT conversation_id FROM folder_items WHERE folder_id = ?1 ORDER BY added_at, rowid");
  json list = json::array();
  while (folders.step()) {
    json ids = json::array();
    // The items statement is reset for each folder. Within a folder, ids keep the order they were
    // added, with rowid breaking ties.
    items.reset();
    items.bind(1, folders.integer(0));
    while (items.step()) ids.push_back(std::to_string(items.integer(0)));
    list.push_back(
        {{"id", std::to_string(folders.integer(0))}, {"name", folders.text(1)}, {"conv_ids", ids}});
  }
  return list;
}

json group_record(Database& db, const ConversationAccess& access) {
  auto row = db.prepare(
      "SELECT title, description, (SELECT COUNT(*) FROM members WHERE conversation_id = ?1) "
      "FROM conversations WHERE id = ?1");
  row.bind(1, access.id);
  row.step();
  json record = {
      {"id", std::to_string(access.id)},
      {"kind", access.kind},
      {"title", row.text(0)},
      {"description", row.text(1)},
      {"members_count", row.integer(2)},
      {"visibility", access.visibility},
      {"join_mode", access.join_mode},
      {"history_policy", access.history_policy},
      {"comments_enabled", access.comments_enabled},
      {"topics_enabled", access.topics_enabled},
      {"default_permissions",
       {{"send_messages", access.rights[0]},
        {"send_media", access.rights[1]},
        {"add_reactions", access.rights[2]},
        {"add_comments", access.rights[3]},
        {"invite_users", access.rights[4]}}},
      {"can_manage", access.is_manager()},
  };
  // my_role is left out when access holds no role.
  if (access.role) record["my_role"] = *access.role;
  return record;
}

}  // namespace velk::devserver
