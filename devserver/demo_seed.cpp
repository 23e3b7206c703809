/*
 * Fills the database with a fixed demo set: four people who can sign in, 42 filler users,
 * saved-message chats, two direct chats, a 45-member team group with topics, a channel, an open
 * general chat, an open club group and two folders. seed_demo takes the database lock and returns
 * at once when a demo_seeded settings row exists. Otherwise it runs every step inside one
 * transaction that also writes that row. A DemoWriter keeps a nickname-to-id map that later steps
 * use to look up users, so seed_users must run before any step that names a user. Messages are
 * backdated by minutes, and seen_by_all marks everything posted so far as read, so only later
 * posts stay unread.
 */
#include "devserver/demo_seed.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "devserver/access.h"
#include "devserver/clock.h"
#include "devserver/credentials.h"
#include "devserver/demo_media.h"
#include "devserver/demo_video.h"
#include "devserver/directory.h"
#include "devserver/message_store.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// The team group takes demo, alice, bob and these fillers. seed_users creates the
// member01..member42 nicknames that seed_team_group later looks up, so both loops depend on this
// one count.
constexpr int kGroupFillers = 42;  // with demo, alice and bob the team group has 45 members

// Returns the wall-clock time minus the given minutes, in epoch milliseconds; for 180 minutes it
// subtracts 10,800,000 ms. The cast to 64 bits happens before the multiply, so large minute counts
// cannot overflow int.
std::int64_t minutes_ago_millis(int minutes) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() -
         static_cast<std::int64_t>(minutes) * 60000;
}

// Thin writer over the service database, used by the seeding steps. Each call runs its statements
// at once, inside the caller's transaction. Every method that takes a nickname resolves it through
// users_.at, which throws std::out_of_range for a nickname that was not created through user().
class DemoWriter {
 public:
  explicit DemoWriter(Service& service) : service_(service), db_(service.db) {}

  std::int64_t user(const std::string& nickname, const std::string& name, const std::string& email,
                    const std::string& phone, const std::string& password_hash) {
    // Records the new id under the nickname so later calls can name the user. create_user rejects
    // a taken nickname, e-mail or phone with a 400, so each seeded nickname must be new.
    return users_[nickname] = create_user(db_, {nickname, name, email, phone, password_hash});
  }

  std::int64_t conversation(NewConversation spec) { return create_conversation(db_, spec); }

  // Adds a topic and turns on the conversation's topics_enabled flag, so the first topic enables
  // topics for that conversation.
  std::int64_t topic(std::int64_t conversation, const std::string& title, const std::string& icon) {
    db_.prepare(
           "INSERT INTO topics (conversation_id, title, icon, created_at) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, conversation)
        .bind(2, title)
        .bind(3, icon)
        .bind(4, now_iso())
        .run();
    db_.prepare("UPDATE conversations SET topics_enabled = 1 WHERE id = ?1")
        .bind(1, conversation)
        .run();
    return db_.last_insert_id();
  }

  std::int64_t attachment(std::int64_t conversation, const std::string& uploader,
                          const std::string& filename, const std::string& media_type,
                          const std::string& bytes) {
    // The bytes are written to a randomly named file in the attachments directory before the row
    // is inserted. The row then records that file through storage_name and its byte count through
    // size.
    const std::string storage_name = random_hex(16);
    std::ofstream(std::filesystem::path(service_.attachments_dir) / storage_name, std::ios::binary)
        << bytes;
    db_.prepare(
           "INSERT INTO attachments (conversation_id, uploader_id, filename, media_type, size, "
           "storage_name, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, conversation)
        .bind(2, users_.at(uploader))
        .bind(3, filename)
        .bind(4, media_type)
        .bind(5, static_cast<std::int64_t>(bytes.size()))
        .bind(6, storage_name)
        .bind(7, now_iso())
        .run();
    return db_.last_insert_id();
  }

  // Posts a message dated `minutes` ago.
  std::int64_t post(std::int64_t conversation, const std::string& sender, const std::string& body,
                    int minutes, NewMessage extra = {}) {
    // The sender and body are filled in over whatever the caller passed. The braced NewMessage
    // values at call sites therefore only supply the other fields, such as a topic id in the third
    // field or attachment ids in the fifth.
    extra.sender_id = users_.at(sender);
    extra.body = body;
    // Access is loaded for the sender in this conversation and handed to insert_message.
    const auto access = load_access(db_, conversation, extra.sender_id);
    const std::int64_t id = insert_message(db_, access, extra);
    // The time is backdated after the insert, and the message's created_at and the conversation's
    // updated_at get the same moment. Each chat here posts with falling minute counts, so ids and
    // times rise together and updated_at ends at the chat's last post.
    const std::string when = iso_from_millis(minutes_ago_millis(minutes));
    db_.prepare("UPDATE messages SET created_at = ?1 WHERE id = ?2")
        .bind(1, when)
        .bind(2, id)
        .run();
    db_.prepare("UPDATE conversations SET updated_at = ?1 WHERE id = ?2")
        .bind(1, when)
        .bind(2, conversation)
        .run();
    return id;
  }

  // A repeated reaction is dropped by INSERT OR IGNORE wherever the table's constraints reject it,
  // rather than failing the seed.
  void react(std::int64_t message, const std::string& nickname, const std::string& emoji) {
    db_.prepare(
           "INSERT OR IGNORE INTO reactions (message_id, user_id, emoji, created_at) VALUES (?1, "
           "?2, ?3, ?4)")
        .bind(1, message)
        .bind(2, users_.at(nickname))
        .bind(3, emoji)
        .bind(4, now_iso())
        .run();
  }

  // Every member has seen (and read) the conversation's messages up to now.
  void seen_by_all(std::int64_t conversation) {
    // Adds one view per message for each member who did not send it, all stamped with the current
    // time. OR IGNORE skips views that already exist.
    db_.prepare(
           "INSERT OR IGNORE INTO views (message_id, user_id, read_at) SELECT m.id, mb.user_id, ?2 "
           "FROM messages m JOIN members mb ON mb.conversation_id = m.conversation_id "
           "WHERE m.conversation_id = ?1 AND mb.user_id != m.sender_id")
        .bind(1, conversation)
        .bind(2, now_iso())
        .run();
    // Sets every member's last-read message to the highest message id in the conversation at this
    // moment. A message posted after this call, such as the direct chat's 5-minute post, stays
    // unread.
    db_.prepare(
           "INSERT OR REPLACE INTO conversation_prefs (user_id, conversation_id, "
           "last_read_message_id) "
           "SELECT user_id, conversation_id, (SELECT MAX(id) FROM messages WHERE conversation_id = "
           "?1) "
           "FROM members WHERE conversation_id = ?1")
        .bind(1, conversation)
        .run();
  }

  // The avatar is a picture uploaded into the conversation, so only members can load it.
  void avatar(std::int64_t conversation, const std::string& uploader, std::uint32_t from,
              std::uint32_t to) {
    // Generates a 96x96 gradient image, stores it as an attachment of the same conversation, then
    // points avatar_url at attachment_url of that attachment id.
    const auto id =
        attachment(conversation, uploader, "avatar.png", "image/png", make_png(96, 96, from, to));
    db_.prepare("UPDATE conversations SET avatar_url = ?1 WHERE id = ?2")
        .bind(1, attachment_url(id))
        .bind(2, conversation)
        .run();
  }

  void pin(std::int64_t conversation, std::int64_t message) {
    // Overwrites any earlier pin; the message id is not checked against the conversation here.
    db_.prepare("UPDATE conversations SET pinned_message_id = ?1 WHERE id = ?2")
        .bind(1, message)
        .bind(2, conversation)
        .run();
  }

  void role(std::int64_t conversation, const std::string& nickname, const std::string& role) {
    // Only changes an existing membership row. For a user who is not a member, the update matches
    // nothing and no error is raised.
    db_.prepare("UPDATE members SET role = ?1 WHERE conversation_id = ?2 AND user_id = ?3")
        .bind(1, role)
        .bind(2, conversation)
        .bind(3, users_.at(nickname))
        .run();
  }

  void member(std::int64_t conversation, const std::string& nickname) {
    add_member(db_, conversation, users_.at(nickname), "member");
  }

  std::int64_t folder(const std::string& owner, const std::string& name,
                      const std::vector<std::int64_t>& items) {
    // Creates the folder, then one folder_items row per conversation id in the order given. An
    // empty list gives an empty folder.
    db_.prepare("INSERT INTO folders (user_id, name, created_at) VALUES (?1, ?2, ?3)")
        .bind(1, users_.at(owner))
        .bind(2, name)
        .bind(3, now_iso())
        .run();
    const std::int64_t id = db_.last_insert_id();
    for (auto conversation : items) {
      db_.prepare(
             "INSERT INTO folder_items (folder_id, conversation_id, added_at) VALUES (?1, ?2, ?3)")
          .bind(1, id)
          .bind(2, conversation)
          .bind(3, now_iso())
          .run();
    }
    return id;
  }

  std::int64_t id_of(const std::string& nickname) const { return users_.at(nickname); }

 private:
  Service& service_;
  Database& db_;
  // Maps each nickname to the id of the user created through this writer.
  std::map<std::string, std::int64_t> users_;
};

void seed_users(DemoWriter& demo, const Options& options) {
  // The four people get real password hashes. The fillers get an empty e-mail, phone and hash,
  // which create_user passes on as empty optionals, so they cannot sign in and never clash on
  // e-mail or phone.
  const std::string hash = hash_password(options.demo_password, options.password_cost);
  // Each person gets a hash of their own (own salt); the fillers cannot sign in.
  demo.user("demo", "Демо Пользователь", "demo@velk.local", "+7 900 000-00-01", hash);
  demo.user("alice", "Алиса Смирнова", "alice@velk.local", "+7 900 000-00-02",
            hash_password(options.demo_password, options.password_cost));
  demo.user("bob", "Борис Иванов", "bob@velk.local", "+7 900 000-00-03",
            hash_password(options.demo_password, options.password_cost));
  demo.user("carol", "Карина Петрова", "carol@velk.local", "+7 900 000-00-04",
            hash_password(options.demo_password, options.password_cost));
  for (int i = 1; i <= kGroupFillers; ++i) {
    char nickname[16], name[32];
    // The zero-padded nicknames member01 to member42 fit easily in the 16-byte buffer.
    std::snprintf(nickname, sizeof nickname, "member%02d", i);
    std::snprintf(name, sizeof name, "Участник %02d", i);
    demo.user(nickname, name, "", "", "");
  }
}

// Builds a two-person chat between demo and alice with a follow-up post, three images, reactions,
// link posts, a voice clip and a pinned plan. As a direct chat, it gets no owner.
void seed_direct_chat(DemoWriter& demo) {
  const auto chat = demo.conversation(
      {"direct", "", "", "private", "invite", "all", {demo.id_of("demo"), demo.id_of("alice")}});
  const auto hello = demo.post(chat, "alice", "Привет! Как продвигается **новый релиз**?", 180);
  demo.post(chat, "demo", "Почти готово, осталось дописать тесты.", 175, {0, "", {}, hello, {}});
  // The attachments are created before the message that lists them, because the message takes
  // their ids.
  const auto photos = demo.post(chat, "alice", "Фотографии с прогулки", 170,
                                {0,
                                 "",
                                 {},
                                 {},
                                 {demo.attachment(chat, "alice", "sunset.png", "image/png",
                                                  make_png(480, 300, 0xff7e5f, 0x2b1055)),
                                  demo.attachment(chat, "alice", "forest.png", "image/png",
                                                  make_png(480, 300, 0x134e5e, 0x71b280)),
                                  demo.attachment(chat, "alice", "sea.png", "image/png",
                                                  make_png(300, 480, 0x2193b0, 0x6dd5ed))}});
  demo.react(photos, "demo", "❤️");
  demo.react(photos, "alice", "🔥");
  demo.post(chat, "demo", "Посмотри доклад: https://www.youtube.com/watch?v=dQw4w9WgXcQ", 160);
  demo.post(chat, "alice",
            "А вот ролик на RUTUBE: https://rutube.ru/video/c6cc4d620b1d4338901770a44b3e82f4/",
            150);
  demo.post(
      chat, "alice", "Голосовое", 140,
      {0, "", {}, {}, {demo.attachment(chat, "alice", "voice.wav", "audio/wav", make_wav(3.0))}});
  const auto plan = demo.post(
      chat, "demo",
      "План встречи: [документ](https://example.com/plan) и заметки на https://velk.local/notes",
      130);
  // The pin and seen_by_all come before the final post, so the 5-minute message is the only unread
  // item for both members.
  demo.pin(chat, plan);
  demo.seen_by_all(chat);
  demo.post(chat, "alice", "Созвонимся завтра в 10:00?", 5);
}

void seed_saved(DemoWriter& demo) {
  // Each of the four people gets a private saved conversation with only themself as a member. Only
  // demo's gets a note with a PDF attachment.
  for (const char* nickname : {"demo", "alice", "bob", "carol"}) {
    const auto saved = demo.conversation(
        {"saved", "Избранное", "", "private", "invite", "all", {demo.id_of(nickname)}});
    if (std::string(nickname) != "demo") continue;
    demo.post(saved, "demo", "Заметка себе: подготовить отчёт", 300,
              {0,
               "",
               {},
               {},
               {demo.attachment(saved, "demo", "report.pdf", "application/pdf",
                                make_pdf("VELK report", "Quarterly summary"))}});
  }
}

std::int64_t seed_team_group(DemoWriter& demo) {
  // The members are demo, alice, bob and the 42 fillers, 45 in all. demo is listed first and so
  // owns the group; alice is raised to admin afterwards.
  std::vector<std::int64_t> members = {demo.id_of("demo"), demo.id_of("alice"), demo.id_of("bob")};
  for (int i = 1; i <= kGroupFillers; ++i) {
    char nickname[16];
    std::snprintf(nickname, sizeof nickname, "member%02d", i);
    members.push_back(demo.id_of(nickname));
  }
  const auto group = demo.conversation({"group", "Команда проекта", "Рабочий чат команды VELK",
                                        "private", "invite", "all", members});
  demo.role(group, "alice", "admin");
  demo.avatar(group, "demo", 0x0284c7, 0x22d3ee);
  // Creating these topics turns topics on. Only the first two ids are kept, for the posts placed
  // in them.
  const auto news = demo.topic(group, "Объявления", "📌");
  const auto dev = demo.topic(group, "Разработка", "🛠");
  demo.topic(group, "Идеи", "💡");
  const auto welcome = demo.post(group, "demo", "Всем привет! Это основной чат команды.", 240);
  demo.react(welcome, "alice", "👍");
  demo.react(welcome, "bob", "👍");
  // A filler posts with the welcome message's id in the fourth NewMessage field.
  demo.post(group, "member01", "Привет!", 235, {0, "", {}, welcome, {}});
  demo.post(group, "alice", "Релиз в пятницу, не забудьте обновить ветки.", 220,
            {0, "", news, {}, {}});
  // make_demo_video returns an empty string when no encoder can be allocated. The attachment is
  // still written in that case, with size 0.
  demo.post(
      group, "bob", "Запись экрана с багом", 200,
      {0, "", dev, {}, {demo.attachment(group, "bob", "bug.ogv", "video/ogg", make_demo_video())}});
  demo.post(group, "bob", "Разбор на VK Видео: https://vk.com/video-22822305_456239018", 190,
            {0, "", dev, {}, {}});
  // Everything up to the 190-minute post is marked read, so the 20-minute question stays unread.
  demo.seen_by_all(group);
  demo.post(group, "alice", "Кто возьмёт задачу про папки?", 20);
  return group;
}

std::int64_t seed_channel(DemoWriter& demo) {
  // alice is listed first and so owns the channel. Because it is a channel, create_conversation
  // turns perm_send_messages off.
  const auto channel =
      demo.conversation({"channel",
                         "Новости VELK",
                         "Официальный канал",
                         "open",
                         "free",
                         "all",
                         {demo.id_of("alice"), demo.id_of("demo"), demo.id_of("bob")}});
  demo.avatar(channel, "alice", 0x16a34a, 0xfacc15);
  demo.post(channel, "alice", "Вышла версия 0.1.0! Подробности: https://velk.local/releases", 600);
  demo.post(channel, "alice", "Наш пост в Instagram: https://www.instagram.com/p/C1a2B3c4D5e/", 90,
            {0,
             "",
             {},
             {},
             {demo.attachment(channel, "alice", "banner.png", "image/png",
                              make_png(600, 225, 0x4776e6, 0x8e54e9))}});
  return channel;
}

// Users are created first because every later step names them. The folders come last because they
// need the group, channel and bob chat ids.
void seed_demo_data(DemoWriter& demo, const Options& options) {
  seed_users(demo, options);
  seed_saved(demo);
  seed_direct_chat(demo);
  const auto bob_chat = demo.conversation(
      {"direct", "", "", "private", "invite", "all", {demo.id_of("demo"), demo.id_of("bob")}});
  demo.post(bob_chat, "bob", "Скинь, пожалуйста, макеты.", 400);
  demo.post(bob_chat, "demo", "Сейчас пришлю.", 395);
  const auto group = seed_team_group(demo);
  const auto channel = seed_channel(demo);
  // carol is listed first and so owns the general chat, as she does the coffee club below.
  const auto general = demo.conversation(
      {"general",
       "Общий чат VELK",
       "Для всех пользователей",
       "open",
       "free",
       "all",
       {demo.id_of("carol"), demo.id_of("demo"), demo.id_of("alice"), demo.id_of("bob")}});
  demo.post(general, "carol", "Добро пожаловать в общий чат!", 500);
  const auto club = demo.conversation({"group",
                                       "Клуб любителей кофе",
                                       "Обсуждаем зерно и обжарку",
                                       "open",
                                       "free",
                                       "all",
                                       {demo.id_of("carol"), demo.id_of("bob")}});
  demo.post(club, "carol", "Какой помол для турки?", 700);
  // Both folders belong to demo.
  demo.folder("demo", "Работа", {group, channel});
  demo.folder("demo", "Личное", {bob_chat});
}

}  // namespace

void seed_demo(Service& service) {
  // The lock is taken before the seeded check and held until the function returns.
  auto lock = service.db.lock();
  auto seeded = service.db.prepare("SELECT 1 FROM settings WHERE key = 'demo_seeded'");
  // Any row under the demo_seeded key counts as seeded; its value is never read.
  if (seeded.step()) return;
  Transaction transaction(service.db);
  DemoWriter demo(service);
  seed_demo_data(demo, service.options);
  // The flag is written inside the same transaction as the data, so it is committed only together
  // with it.
  service.db.exec("INSERT INTO settings (key, value) VALUES ('demo_seeded', '1')");
  transaction.commit();
}

}  // namespace velk::devserver
