// The persistent key-value store of texts and integers, one per installation, kept
// in an SQLite database in the data folder ("store.sqlite").
//
// Durability: every write is committed before the call returns (write-ahead log with
// full syncs), so a process killed right after a Set still finds the value on the
// next start. A batch (Batch / ScopedBatch) groups many writes into one transaction:
// after a crash either all of them are there or none.
//
// Robustness: a database SQLite reads and finds damaged (not a database, damaged pages,
// failing its integrity check) is moved aside as "<file>.corrupt-<UTC stamp>" with an
// error log line and a fresh one is started. Any other failure to open (no rights, a
// read-only folder, a directory in the file's place, a busy file) leaves the file
// alone: its records are read into memory when it can be read at all, and the store
// runs in memory for this session with SaveProblem() saying why, so the game keeps
// working and can tell the player that progress is not being saved.
//
// Keys and values are always bound as statement parameters. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens (or creates) the database at `path`; never fails (see above).
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);
  // A store that lives in memory only (tests, or when no file can be used).
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The store the game uses. Until InstallDefault ran it is opened on first use at
  // DataFolder()/store.sqlite, or in memory (with a warning) when no data folder is set.
  static KeyValueStore& Default();
  // Replaces the default store (the app at start-up, tests). Null closes it; the next
  // Default() opens a new one as described above.
  static void InstallDefault(std::unique_ptr<KeyValueStore> store);

  bool HasKey(std::string_view key) const;
  // The text under `key`; `fallback` when absent or when an integer is stored there.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  // The integer under `key`; `fallback` when absent or when a text is stored there.
  std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int64_t value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys() const;

  // Runs `writes` as one transaction. If it throws, nothing of it is kept and the
  // exception passes on. Batches nest: an inner batch joins the outer one.
  void Batch(const std::function<void()>& writes);

  // The same as a scope: commits when it ends (rolls back when the scope is left by an
  // exception).
  class ScopedBatch {
   public:
    explicit ScopedBatch(KeyValueStore& store);
    ~ScopedBatch();
    ScopedBatch(const ScopedBatch&) = delete;
    ScopedBatch& operator=(const ScopedBatch&) = delete;

   private:
    KeyValueStore& store_;
    int uncaught_;
  };

  // Where the data lives (":memory:" for an in-memory store) and whether the last open
  // had to move a damaged file aside (the path it was moved to, else empty).
  const std::string& Path() const { return path_; }
  const std::string& MovedAsidePath() const { return movedAside_; }
  bool InMemory() const { return inMemory_; }
  // Why this session's writes do not reach the disk ("" when they do, and for a store
  // opened in memory on purpose).
  const std::string& SaveProblem() const { return saveProblem_; }

 private:
  KeyValueStore() = default;
  bool OpenFile(const std::string& path);
  static std::unique_ptr<KeyValueStore> OpenReadOnlyCopy(const std::string& path, const std::string& reason);
  // Copies every record of the database at `path` in; the count, or -1 when it cannot be read.
  int CopyFrom(const std::string& path);
  bool Prepare();
  void Close();
  void BeginTransaction();
  void EndTransaction(bool commit);
  bool Exec(const char* sql);
  void ReportFailure(const char* what, int rc) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::string saveProblem_;
  bool inMemory_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
};

}  // namespace engine
