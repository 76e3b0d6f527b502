/*
 * Checks that the store keeps its data through killed processes, failed batches, damaged files and
 * missing rights. Each file test has its own folder and usually opens the same path several times,
 * because what a later Open finds is the proof. Crashes and missing rights are played out in
 * forked children, which report back only through their exit status, their stderr and the files
 * they leave. Error log lines are collected on the way, so a test can tell a reported recovery
 * from a quiet open.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart, the test name keeps tests
    // within one run apart. Ids get reused, so an old folder of the same name is cleared first.
    dir_ = fs::temp_directory_path() / ("store-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "store.sqlite").string();
    log::SetObserver([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The observer writes to `errors_` through `this`, so it has to go before the fixture does.
    log::SetObserver(nullptr);
    fs::remove_all(dir_);
  }

  // Runs `body` in a child process that dies by SIGKILL right after it, so nothing is
  // closed or flushed on the way out.
  static void RunAndKill(const std::function<void()>& body) {
    // The child works on a copy of the memory: what `body` changes in captured variables never
    // reaches the parent, only what it writes to disk.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      body();
      ::kill(::getpid(), SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that exits by itself, even with status 0, fails here: it must have been ended by a
    // signal.
    ASSERT_TRUE(WIFSIGNALED(status));
  }

  // Runs `body` in a child process without the rights of the folder's owner: as the
  // "nobody" user when the tests run as root (root reads and writes regardless of
  // permissions, as on CI), else as the present user. `body` returns "" when all its
  // checks hold, else what failed.
  static void RunWithoutRights(const std::function<std::string()>& body) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group has to change first, because once the user is no longer root the process may not
      // change its group. Status 3 tells a failed switch from a failed check, which gives 1.
      if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
      // A gtest failure recorded in the child would be lost with it, so the checks return text,
      // which is printed here and turned into the exit status.
      const std::string failure = body();
      if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
      ::_exit(failure.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the child failed (see above)";
  }
  // Serves as user id and group id alike, and as the new owner of the folder in the tests that
  // call chown.
  static constexpr uid_t kNobody = 65534;

  // Gives bare file names, in no particular order, of what Open has set aside in the test's
  // folder. The prefix must stand at the very start of the name.
  std::vector<std::string> CorruptFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find("store.sqlite.corrupt-") == 0)
        found.push_back(entry.path().filename().string());
    return found;
  }

  fs::path dir_;
  std::string path_;
  std::vector<std::string> errors_;
};

TEST(KeyValueStore, TextsAndIntegersKeepTheirKind) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetString("name", "Ann");
  // 2^40 does not fit in 32 bits, so a value cut short on the way would show.
  store->SetInt("wins", 1LL << 40);
  EXPECT_EQ(store->GetString("name"), "Ann");
  EXPECT_EQ(store->GetInt("wins"), 1LL << 40);
  // A key of the other kind reads as the fallback, as does a missing one.
  EXPECT_EQ(store->GetString("wins", "none"), "none");
  EXPECT_EQ(store->GetInt("name", -1), -1);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_FALSE(store->HasKey("missing"));
  store->SetString("name", "Bob");
  EXPECT_EQ(store->GetString("name"), "Bob");
  store->DeleteKey("name");
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"wins"});
}

TEST(KeyValueStore, KeysAndValuesAreDataNotStatements) {
  auto store = KeyValueStore::OpenInMemory();
  // Pasted into an SQL statement, the quote would end the text and the rest would run as a
  // command.
  const std::string nasty = "x'); DROP TABLE kv; --";
  // The length is given because a plain C string would end at the zero byte after `a`.
  const std::string binaryish = std::string("a\0b\"c", 5);
  store->SetString(nasty, binaryish);
  store->SetString("other", "kept");
  EXPECT_EQ(store->GetString(nasty), binaryish);
  EXPECT_EQ(store->GetString("other"), "kept");
}

TEST_F(StoreFileTest, AWriteSurvivesAKilledProcess) {
  // The parent has no store open when it forks: an SQLite connection must not be carried over into
  // a child.
  RunAndKill([&] {
    auto store = KeyValueStore::Open(path_);
    store->SetString("k", "v");
    store->SetInt("n", 7);
  });
  auto reopened = KeyValueStore::Open(path_);
  EXPECT_EQ(reopened->GetString("k"), "v");
  EXPECT_EQ(reopened->GetInt("n"), 7);
  EXPECT_TRUE(reopened->MovedAsidePath().empty());
}

TEST_F(StoreFileTest, ABatchIsAllOrNothingWhenTheProcessDies) {
  RunAndKill([&] {
    auto store = KeyValueStore::Open(path_);
    store->Batch([&] {
      for (int i = 0; i < 20; ++i) store->SetInt("done" + std::to_string(i), i);
    });
    // Stays open until `batch` is destroyed, which the kill below prevents, so these writes are
    // never committed. The batch above has ended by then and must be there in full.
    KeyValueStore::ScopedBatch batch(*store);
    for (int i = 0; i < 20; ++i) store->SetInt("half" + std::to_string(i), i);
    ::kill(::getpid(), SIGKILL);  // inside the batch, before it ends
  });
  auto reopened = KeyValueStore::Open(path_);
  for (int i = 0; i < 20; ++i) {
    // The fallback of -1 tells a missing key from the stored 0 of `done0`.
    EXPECT_EQ(reopened->GetInt("done" + std::to_string(i), -1), i);
    EXPECT_FALSE(reopened->HasKey("half" + std::to_string(i)));
  }
}

TEST_F(StoreFileTest, ABatchThatThrowsKeepsNothing) {
  auto store = KeyValueStore::Open(path_);
  store->SetString("before", "1");
  // The inner batch ends normally, yet its write to `b` goes too when the outer one throws: a
  // nested batch is final only once the outermost has ended.
  EXPECT_THROW(store->Batch([&] {
    store->SetString("a", "1");
    store->Batch([&] { store->SetString("b", "2"); });
    throw std::runtime_error("settings half saved");
  }),
               std::runtime_error);
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetString("before"), "1");
  // An inner batch that fails is undone alone.
  store->Batch([&] {
    store->SetString("outer", "1");
    // The exception is caught inside the outer body, so the outer batch ends normally and is kept.
    // Throwing an int shows that the undo does not depend on std::exception.
    try {
      store->Batch([&] {
        store->SetString("inner", "1");
        throw 1;
      });
    } catch (int) {
    }
  });
  EXPECT_TRUE(store->HasKey("outer"));
  EXPECT_FALSE(store->HasKey("inner"));
}

TEST_F(StoreFileTest, AGarbageFileIsMovedAsideAndAFreshStoreStarts) {
  const std::string garbage = "this is not a database, just some bytes the disk left behind.............";
  { std::ofstream(path_, std::ios::binary) << garbage; }
  auto store = KeyValueStore::Open(path_);
  // Moving the file away must leave room for a new store on disk at the same path, not just one in
  // memory.
  ASSERT_FALSE(store->InMemory());
  ASSERT_FALSE(store->MovedAsidePath().empty());
  // The old bytes are kept, untouched, under the new name.
  EXPECT_EQ(platform::ReadFile(store->MovedAsidePath()).value_or(""), garbage);
  EXPECT_EQ(CorruptFiles().size(), 1u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("moved aside"), std::string::npos);

  store->SetString("fresh", "yes");
  // Closes the store first, so the next Open has to find `fresh` in the file.
  store.reset();
  auto reopened = KeyValueStore::Open(path_);
  EXPECT_EQ(reopened->GetString("fresh"), "yes");
  EXPECT_TRUE(reopened->MovedAsidePath().empty());
}

TEST_F(StoreFileTest, ADamagedPageIsFoundAtOpen) {
  {
    auto store = KeyValueStore::Open(path_);
    // 400 values of 200 bytes are 80,000 bytes, so the file reaches well beyond the range
    // overwritten below.
    store->Batch([&] {
      for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    });
  }
  // Scribble over the middle of the file, leaving the header readable.
  {
    // Opening for reading and writing keeps the existing bytes; for writing alone it would empty
    // the file. The noise covers bytes 12,288 up to 28,672.
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 3);
    const std::string noise(4096 * 4, '\x5a');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  auto store = KeyValueStore::Open(path_);
  EXPECT_FALSE(store->MovedAsidePath().empty());
  EXPECT_FALSE(store->InMemory());
  // The new store starts empty: nothing is carried over from the damaged file.
  EXPECT_FALSE(store->HasKey("key1"));
  store->SetString("after", "1");
  EXPECT_EQ(store->GetString("after"), "1");
}

TEST_F(StoreFileTest, AReadableStoreIsNeverReplaced) {
  { KeyValueStore::Open(path_)->SetString("keep", "me"); }
  // Opened more than once, since each Open must leave the file as fit for the next one as it found
  // it.
  for (int i = 0; i < 3; ++i) {
    auto store = KeyValueStore::Open(path_);
    EXPECT_EQ(store->GetString("keep"), "me");
    EXPECT_TRUE(store->MovedAsidePath().empty());
  }
  EXPECT_TRUE(CorruptFiles().empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreFileTest, ADirectoryInTheStoresPlaceIsLeftAloneAndTheSessionRunsInMemory) {
  // Something that is not a file may hold the player's own data, so unlike a garbage file it is
  // neither renamed nor emptied.
  fs::create_directories(path_);
  { std::ofstream(path_ + "/player-file") << "mine"; }
  auto store = KeyValueStore::Open(path_);
  EXPECT_TRUE(store->InMemory());
  EXPECT_FALSE(store->SaveProblem().empty());
  EXPECT_TRUE(store->MovedAsidePath().empty());
  EXPECT_TRUE(CorruptFiles().empty());
  EXPECT_EQ(platform::ReadFile(path_ + "/player-file").value_or(""), "mine");
  store->SetString("k", "v");
  EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(StoreFileTest, AReadOnlyFolderShowsTheSavedRecordsAndSaysProgressIsNotSaved) {
  {
    auto store = KeyValueStore::Open(path_);
    store->SetString("DataStatistics", "{\"gamePlayed\":12}");
    store->SetInt("magicWand", 3);
  }
  // A clean close folds SQLite's write-ahead log into the main file and removes it. The child
  // below therefore finds all the records in that one file, with no log to recover in a folder it
  // cannot write to.
  ASSERT_FALSE(fs::exists(path_ + "-wal"));
  // Everyone may list and enter the folder, but nobody may create, rename or delete in it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  RunWithoutRights([&]() -> std::string {
    auto store = KeyValueStore::Open(path_);
    if (store->GetString("DataStatistics") != "{\"gamePlayed\":12}") return "the saved record is not shown";
    if (store->GetInt("magicWand") != 3) return "the saved count is not shown";
    if (store->SaveProblem().empty()) return "no word that progress is not saved";
    // Writes still work for the session, but only in memory: the parent finds the old 3 in the
    // file afterwards.
    store->SetInt("magicWand", 4);
    if (store->GetInt("magicWand") != 4) return "this session's writes are not kept in memory";
    return {};
  });
  // Write permission is given back so that TearDown can delete the folder.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_TRUE(CorruptFiles().empty());
  EXPECT_EQ(KeyValueStore::Open(path_)->GetInt("magicWand"), 3);
}

TEST_F(StoreFileTest, AFileThePlayerHasNoRightsToIsNeverMovedAside) {
  { KeyValueStore::Open(path_)->SetString("keep", "me"); }
  // A file that cannot be read might be perfectly good, so Open must not treat it like a damaged
  // one.
  fs::permissions(path_, fs::perms::none);
  // Run as root, the child becomes another user, who could not rename anything in root's folder.
  // Owning the folder, it could move the file, so the file staying put is the store's own choice.
  // Without root the present user owns the folder already.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
  }
  RunWithoutRights([&]() -> std::string {
    auto store = KeyValueStore::Open(path_);
    if (!store->InMemory()) return "the store did not fall back to memory";
    if (store->SaveProblem().empty()) return "no word that progress is not saved";
    if (!store->MovedAsidePath().empty()) return "the file was moved aside";
    return {};
  });
  EXPECT_TRUE(CorruptFiles().empty());
  // The file had no permissions left at all, so the owner needs them back to read it here.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(KeyValueStore::Open(path_)->GetString("keep"), "me");
}

TEST_F(StoreFileTest, AWriteProtectedFileIsReadIntoMemory) {
  { KeyValueStore::Open(path_)->SetString("keep", "me"); }
  // Here only the file is closed to writing while the folder stays writable, the reverse of the
  // read-only folder above.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() == 0) {
    // Gives the child a folder in which it could move the file, so finding nothing set aside means
    // something.
    ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
  }
  RunWithoutRights([&]() -> std::string {
    auto store = KeyValueStore::Open(path_);
    if (store->GetString("keep") != "me") return "the saved text is not shown";
    if (store->SaveProblem().empty()) return "no word that progress is not saved";
    return {};
  });
  EXPECT_TRUE(CorruptFiles().empty());
}

TEST_F(StoreFileTest, AnUnusableFolderFallsBackToMemory) {
  // A regular file where the folder should be: nothing can be created there.
  const std::string blocker = (dir_ / "blocker").string();
  { std::ofstream(blocker) << "x"; }
  // The path leads through a regular file, which stops even root, so this test needs no child
  // process.
  auto store = KeyValueStore::Open(blocker + "/store.sqlite");
  EXPECT_TRUE(store->InMemory());
  store->SetString("k", "v");
  EXPECT_EQ(store->GetString("k"), "v");
  // Falling back to memory must leave an error in the log, not pass in silence.
  EXPECT_FALSE(errors_.empty());
}

}  // namespace
}  // namespace engine
