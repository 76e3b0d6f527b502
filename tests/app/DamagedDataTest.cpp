// The real game started on damaged data: each case damages a store saved by a real run
// (or the folder around it), starts the game headless on it and checks that it runs to
// the end and that nothing of the player's was lost — the damaged bytes are still on
// disk (in place or moved aside), and every record the damage did not touch reads back
// as it was saved.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a store file (the damage done through SQLite itself).
void Exec(const fs::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The text under `key`, or "" when it cannot be read.
std::string Value(const fs::path& store, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

enum class Expect {
  kBytesKept,    // the store's bytes are still on disk: in place, or moved aside whole
  kRecordsKept,  // the store still reads, with the records the damage did not touch
};

struct Case {
  const char* name;
  std::function<void(const fs::path& folder, const fs::path& store)> damage;
  Expect expect;
  bool withoutRights = false;  // run the game without the folder owner's rights
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

std::string Printable(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void ScribbleRandomBytes(const fs::path& store, std::size_t from) {
  std::string bytes = ReadBytes(store);
  std::mt19937 random(7);
  for (std::size_t i = from; i < bytes.size(); i += 1 + random() % 7) bytes[i] = static_cast<char>(random());
  WriteBytes(store, bytes);
}

const Case kCases[] = {
    {"empty file", [](auto&, auto& s) { WriteBytes(s, ""); }, Expect::kBytesKept},
    {"truncated to the header", [](auto&, auto& s) { fs::resize_file(s, 100); }, Expect::kBytesKept},
    {"truncated to half", [](auto&, auto& s) { fs::resize_file(s, fs::file_size(s) / 2); },
     Expect::kBytesKept},
    {"random bytes after the first page", [](auto&, auto& s) { ScribbleRandomBytes(s, 4096); },
     Expect::kBytesKept},
    {"random bytes everywhere", [](auto&, auto& s) { ScribbleRandomBytes(s, 0); }, Expect::kBytesKept},
    {"a directory in the store's place",
     [](auto&, auto& s) {
       fs::remove(s);
       fs::create_directories(s / "inside");
     },
     Expect::kBytesKept},
    {"read-only folder",
     [](auto& folder, auto&) {
       fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
     },
     Expect::kBytesKept, true},
    {"permission denied on the store", [](auto&, auto& s) { fs::permissions(s, fs::perms::none); },
     Expect::kBytesKept, true},
    {"wrong types in every record",
     [](auto&, auto& s) {
       // Integers where texts are kept, texts where integers are, and JSON of the wrong shape.
       Exec(s,
            "UPDATE kv SET value = CASE typeof(value) WHEN 'integer' THEN 'not a number' ELSE 12345 END "
            "WHERE key NOT IN ('cardback', 'DataStatistics');"
            "INSERT OR REPLACE INTO kv VALUES ('Stats', '[1,2,3]'), ('magicWand', '\"five\"'),"
            "('draw1ModelStats', '{\"gamePlayed\":\"many\",\"gameWon\":[]}'),"
            "('SaveHistory_CardDeck', '{\"anchorIndex\":\"6\",\"cards\":{}}');");
     },
     Expect::kRecordsKept},
    {"huge values",
     [](auto&, auto& s) {
       Exec(s,
            "UPDATE kv SET value = 9223372036854775807 WHERE typeof(value) = 'integer';"
            "INSERT OR REPLACE INTO kv VALUES ('language', printf('%.*c', 10000000, 'x')),"
            "('draw1ModelStats', "
            "'{\"gamePlayed\":1e300,\"gameWon\":18446744073709551615,\"bestTime\":-1e308}'),"
            "('magicWand', '{\"count\":2147483647,\"fetchTimesToday\":-2147483648,\"lastFetchTime\":1e99}'),"
            "('SaveHistory_GameType', '99999999999999999999');");
     },
     Expect::kRecordsKept},
};

class DamagedData : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    // One real run saves the store every case starts from.
    original_ =
        new fs::path(fs::temp_directory_path() / ("damaged-data-original-" + std::to_string(::getpid())));
    fs::remove_all(*original_);
    ASSERT_EQ(Run(*original_, false), 0);
    ASSERT_TRUE(fs::exists(*original_ / "store.sqlite"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*original_);
    delete original_;
  }
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("damaged-data-" + std::to_string(::getpid()) + "-" + Printable({GetParam(), 0}));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(*original_ / "store.sqlite", Store());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(Store(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder_);
  }
  fs::path Store() const { return folder_ / "store.sqlite"; }

  // The game headless on `folder` for a few seconds; its exit status (-1 when it died).
  // Without rights: as the "nobody" user when the tests run as root (root may write
  // anywhere), else as the present user, whom the damage itself takes the rights from.
  static int Run(const fs::path& folder, bool withoutRights) {
    std::string command = "env -u SOLITAIRE_DATA_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    if (withoutRights && ::geteuid() == 0) command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    command += std::string("'") + SOLITAIRE_BINARY + "' --headless --frames 240 --size 360x640 --data-dir '" +
               folder.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Whether `bytes` are on disk in the folder under the store's name or a moved-aside one.
  bool BytesKept(const std::string& bytes) const {
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().rfind("store.sqlite", 0) == 0 && entry.is_regular_file() &&
          entry.path().filename().string().find("-wal") == std::string::npos &&
          entry.path().filename().string().find("-shm") == std::string::npos &&
          ReadBytes(entry.path()) == bytes)
        return true;
    return false;
  }

  static fs::path* original_;
  fs::path folder_;
};

fs::path* DamagedData::original_ = nullptr;

TEST_P(DamagedData, TheGameRunsAndNothingOfThePlayersIsLost) {
  const Case& c = GetParam();
  const std::string cardback = Value(Store(), "cardback"), statistics = Value(Store(), "DataStatistics");
  ASSERT_FALSE(cardback.empty());
  c.damage(folder_, Store());
  const std::string damaged = fs::is_regular_file(Store()) ? ReadBytes(Store()) : std::string();
  if (c.withoutRights && ::geteuid() == 0) {
    // "nobody" must reach the folder; the damage above decides what it may do there.
    fs::permissions(folder_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  EXPECT_EQ(Run(folder_, c.withoutRights), 0) << "the game did not run to the end";
  if (c.expect == Expect::kBytesKept) {
    if (fs::is_directory(Store())) {
      EXPECT_TRUE(fs::exists(Store() / "inside")) << "the directory was touched";
    } else {
      // An empty file held nothing; SQLite starts a fresh database in it.
      EXPECT_TRUE(damaged.empty() || BytesKept(damaged)) << "the damaged store's bytes are gone";
    }
  } else {
    EXPECT_EQ(Value(Store(), "cardback"), cardback);
    EXPECT_EQ(Value(Store(), "DataStatistics").substr(0, 20), statistics.substr(0, 20));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedData, ::testing::ValuesIn(kCases), Printable);

}  // namespace
