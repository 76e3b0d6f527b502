/*
 * Keeps key/value records in a one-table SQLite database and falls back in steps when the file
 * cannot be used. Open tries the file first; a damaged one is moved aside for a fresh one, one
 * that fails for other reasons is read into memory if possible, and an empty memory store is the
 * last resort. OpenFile makes the connection and the four prepared statements that the reads and
 * writes share, and Close releases them. Failure codes from opening and from Exec travel through
 * the thread-local g_openRc, which the next such call overwrites.
 */
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";

// Results that say SQLite read the file and found no usable database in it. Anything
// else (no rights, a read-only folder, a directory in the file's place, a busy file, a
// full disk) says nothing about the file's contents and must never cost the player it.
bool IsDamaged(int rc) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT. OpenFile turns extended codes on, so comparing without the mask
  // would miss these.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string UtcStamp() {
  const DateTime t = Clock::Current().UtcNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

// Only '/' separates: "saves/a.db" gives "saves", while a bare "a.db" gives "", for which Open
// creates no folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Moves the database and its side files to a fresh "<path>.corrupt-<stamp>" name.
// Returns the new main file name, or "" when the move failed.
std::string MoveAside(const std::string& path) {
  std::string target = path + ".corrupt-" + UtcStamp();
  // Two moves within one second would share a stamp, so "-1", "-2" and so on is added until the
  // name is free.
  for (int n = 1; platform::FileExists(target); ++n)
    target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  // A missing main file is not a failure; its side files are still moved.
  if (platform::FileExists(path) && !platform::RenameFile(path, target)) return {};
  // SQLite finds side files by the main name plus suffix, so the suffix goes after the new name to
  // keep the set together.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = path + suffix;
    if (platform::FileExists(side)) platform::RenameFile(side, target + suffix);
  }
  return target;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  // The key is parameter 1 in the get, set and delete statements. SQLITE_TRANSIENT makes SQLite
  // copy the bytes, so the view need not outlive this call.
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Resets a statement when the scope ends, so it never holds a read lock.
struct StatementScope {
  sqlite3_stmt* stmt;
  // Clearing is separate because a reset keeps the bound values, which would otherwise stay for
  // the next use.
  ~StatementScope() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// Why the last open failed; filled by OpenFile.
thread_local int g_openRc = SQLITE_OK;

}  // namespace

// The result is never null, even when no database could be opened.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  const std::string folder = FolderOf(path);
  if (!folder.empty()) platform::CreateFolder(folder);
  if (store->OpenFile(path)) return store;

  const int rc = g_openRc;
  if (!IsDamaged(rc)) return OpenReadOnlyCopy(path, sqlite3_errstr(rc));
  if (platform::FileExists(path)) {
    // OpenFile has already closed its handle on failure, so nothing in this store holds the file
    // during the rename.
    const std::string moved = MoveAside(path);
    if (!moved.empty()) {
      log::Error("store: '" + path + "' is unreadable (" + sqlite3_errstr(rc) + "); moved aside to '" +
                 moved + "', starting a fresh store");
      store->movedAside_ = moved;
      if (store->OpenFile(path)) return store;
    } else {
      log::Error("store: '" + path + "' is unreadable (" + std::string(sqlite3_errstr(rc)) +
                 ") and cannot be moved aside");
    }
  }
  log::Error("store: cannot use '" + path + "' (" + std::string(sqlite3_errstr(g_openRc)) +
             "); keeping this session's data in memory only");
  // Saved first because the assignment below destroys the store that holds it.
  std::string movedAside = store->movedAside_;
  store = OpenInMemory();
  store->movedAside_ = std::move(movedAside);
  store->saveProblem_ = sqlite3_errstr(g_openRc);
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenReadOnlyCopy(const std::string& path,
                                                               const std::string& reason) {
  std::unique_ptr<KeyValueStore> store = OpenInMemory();
  store->saveProblem_ = reason;
  if (!platform::FileExists(path)) {
    log::Error("store: cannot create '" + path + "' (" + reason +
               "); keeping this session's data in memory only");
    return store;
  }
  const int copied = store->CopyFrom(path);
  // Negative means the file could not be read; 0 is a readable file that gave no records.
  if (copied < 0) {
    log::Error("store: cannot open '" + path + "' (" + reason +
               ") nor read it; the file is left alone and this session's data is kept in memory only");
  } else {
    log::Error("store: cannot write '" + path + "' (" + reason + "); its " + std::to_string(copied) +
               " records are read into memory, the file is left alone and this session's progress is "
               "not saved");
  }
  return store;
}

namespace {

// Opens `path` for reading only: normally, else as an immutable file (a read-only folder
// where SQLite cannot create its shared-memory file). Null when neither works.
sqlite3* OpenForReading(const std::string& path) {
  // The immutable attempt comes second because it makes SQLite skip locking and change detection.
  for (const bool immutable : {false, true}) {
    sqlite3* db = nullptr;
    int rc;
    if (immutable) {
      char* uri = sqlite3_mprintf("file:%s?immutable=1", path.c_str());
      rc = sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      sqlite3_free(uri);
    } else {
      rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    // Opening is lazy and may succeed on a file that is no database; the query forces a real read
    // and proves the kv table exists.
    if (rc == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK)
      return db;
    // SQLite usually hands out a handle even when opening fails, so it is closed here too.
    sqlite3_close(db);
  }
  return nullptr;
}

}  // namespace

int KeyValueStore::CopyFrom(const std::string& path) {
  sqlite3* source = OpenForReading(path);
  if (!source) return -1;
  sqlite3_stmt* rows = nullptr;
  int count = 0;
  if (sqlite3_prepare_v2(source, "SELECT key, value FROM kv", -1, &rows, nullptr) == SQLITE_OK) {
    Batch([&] {
      while (sqlite3_step(rows) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        if (!key) continue;
        // Scoped to one row, so set_ is reset before the next record is bound.
        StatementScope scope{set_};
        BindKey(set_, key);
        // Copies the value with its SQLite type, so integers stay readable by GetInt and text by
        // GetString.
        sqlite3_bind_value(set_, 2, sqlite3_column_value(rows, 1));
        if (sqlite3_step(set_) == SQLITE_DONE) ++count;
      }
    });
  }
  // Finalized first, since sqlite3_close refuses a connection that still has statements.
  sqlite3_finalize(rows);
  sqlite3_close(source);
  return count;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  // After a failure the statements stay null: reads return their fallbacks and writes only log.
  if (!store->OpenFile(kMemoryPath)) log::Error("store: cannot open an in-memory database");
  store->inMemory_ = true;
  return store;
}

KeyValueStore::~KeyValueStore() {
  Close();
}

// On false, db_ and all four statements are null again and g_openRc tells Open which fallback to
// take.
bool KeyValueStore::OpenFile(const std::string& path) {
  Close();
  path_ = path;
  g_openRc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (g_openRc != SQLITE_OK) {
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 2 seconds for another connection's lock before giving up as busy.
  sqlite3_busy_timeout(db_, 2000);
  // A write-protected file opens for reading only without an error; every write would fail.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    g_openRc = SQLITE_READONLY;
    Close();
    return false;
  }
  // WAL with FULL syncs the log at each commit. An in-memory database cannot use WAL, but SQLite
  // answers with its actual mode instead of an error, so it passes too.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) {
    Close();
    return false;
  }
  // A damaged file can pass the header read and fail only later; check it now.
  sqlite3_stmt* check = nullptr;
  g_openRc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (g_openRc == SQLITE_OK) {
    g_openRc = sqlite3_step(check);
    if (g_openRc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      // A healthy file gives the single row "ok"; other text describes damage and becomes
      // SQLITE_CORRUPT, which makes Open move the file aside.
      g_openRc = (text && std::string_view(text) == "ok") ? SQLITE_OK : SQLITE_CORRUPT;
    }
  }
  sqlite3_finalize(check);
  if (g_openRc != SQLITE_OK ||
      !Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") ||
      !Prepare()) {
    Close();
    return false;
  }
  return true;
}

bool KeyValueStore::Prepare() {
  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&get_, "SELECT value FROM kv WHERE key = ?1"},
      {&set_,
       "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&keys_, "SELECT key FROM kv ORDER BY key"},
  };
  for (const auto& s : statements) {
    g_openRc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    // Statements already prepared are left to the Close in OpenFile.
    if (g_openRc != SQLITE_OK) return false;
  }
  return true;
}

// Can be called repeatedly, as finalizing null does nothing. Statements go before the connection,
// and a transaction still open is rolled back by closing.
void KeyValueStore::Close() {
  for (sqlite3_stmt** stmt : {&get_, &set_, &delete_, &keys_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  batchDepth_ = 0;
}

bool KeyValueStore::Exec(const char* sql) {
  if (!db_) return false;
  g_openRc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return g_openRc == SQLITE_OK;
}

void KeyValueStore::ReportFailure(const char* what, int rc) const {
  // sqlite3_errmsg describes the connection's latest call, so report before making another.
  // Without a connection the text comes from rc.
  log::Error(std::string("store: ") + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (!get_) return false;
  StatementScope scope{get_};
  BindKey(get_, key);
  // True for a value of any type, so a key can exist while GetString or GetInt returns the
  // fallback.
  return sqlite3_step(get_) == SQLITE_ROW;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  if (!get_) return std::string(fallback);
  StatementScope scope{get_};
  BindKey(get_, key);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_TEXT)
    return std::string(fallback);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
  // The copy is made before the scope resets the statement, which would invalidate text. The byte
  // count keeps embedded zeros.
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
}

std::int64_t KeyValueStore::GetInt(std::string_view key, std::int64_t fallback) const {
  if (!get_) return fallback;
  StatementScope scope{get_};
  BindKey(get_, key);
  // Types are not converted: the value column has no declared type, so "5" stored by SetString
  // stays text and gives the fallback here.
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return fallback;
  return sqlite3_column_int64(get_, 0);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!set_) return ReportFailure("write", SQLITE_MISUSE);
  StatementScope scope{set_};
  BindKey(set_, key);
  sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (const int rc = sqlite3_step(set_); rc != SQLITE_DONE) ReportFailure("write", rc);
}

void KeyValueStore::SetInt(std::string_view key, std::int64_t value) {
  if (!set_) return ReportFailure("write", SQLITE_MISUSE);
  StatementScope scope{set_};
  // Overwriting replaces the type as well, so a key that held text no longer reads through
  // GetString.
  BindKey(set_, key);
  sqlite3_bind_int64(set_, 2, value);
  if (const int rc = sqlite3_step(set_); rc != SQLITE_DONE) ReportFailure("write", rc);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (!delete_) return ReportFailure("delete", SQLITE_MISUSE);
  StatementScope scope{delete_};
  BindKey(delete_, key);
  // Deleting a missing key also ends in SQLITE_DONE and is not reported.
  if (const int rc = sqlite3_step(delete_); rc != SQLITE_DONE) ReportFailure("delete", rc);
}

void KeyValueStore::DeleteAll() {
  // The table stays, so the prepared statements remain usable; inside a batch the deletion can
  // still be rolled back.
  if (!Exec("DELETE FROM kv")) ReportFailure("delete all", g_openRc);
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  if (!keys_) return keys;
  StatementScope scope{keys_};
  while (sqlite3_step(keys_) == SQLITE_ROW)
    keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(keys_, 0)));
  return keys;
}

void KeyValueStore::BeginTransaction() {
  // The outermost level takes the write lock at once; inner levels are savepoints so
  // an inner batch that fails can be undone alone.
  const bool ok = batchDepth_ == 0 ? Exec("BEGIN IMMEDIATE") : Exec("SAVEPOINT batch");
  if (!ok) ReportFailure("begin batch", g_openRc);
  // Counted even when the begin failed, so the matching EndTransaction still pairs up.
  ++batchDepth_;
}

void KeyValueStore::EndTransaction(bool commit) {
  if (batchDepth_ == 0) return;
  // Lowered first, so 0 now means the outermost level: from 2 to 1 ends a savepoint, from 1 to 0
  // ends the transaction. Nested savepoints share a name, and SQLite picks the newest. ROLLBACK TO
  // leaves its savepoint in place, hence the RELEASE after it.
  --batchDepth_;
  bool ok;
  if (batchDepth_ == 0)
    ok = commit ? Exec("COMMIT") : Exec("ROLLBACK");
  else
    ok = commit ? Exec("RELEASE batch") : (Exec("ROLLBACK TO batch") && Exec("RELEASE batch"));
  if (!ok) {
    ReportFailure(commit ? "commit batch" : "roll back batch", g_openRc);
    // A COMMIT that fails, for example as busy, can leave the transaction open, and the next BEGIN
    // would then fail. Autocommit being off shows that case.
    if (batchDepth_ == 0 && db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  }
}

}  // namespace engine
