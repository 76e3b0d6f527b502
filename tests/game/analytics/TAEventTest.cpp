// The product-analytics allow-list (saved, versioned, downloaded only as data) and the
// game events with their properties and user properties.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include "engine/net/WebRequest.h"
#include "game/core/Format.h"
#include "game/core/GameSaveData.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace TesvoGame::testing {
namespace {

// Both addresses are what the URL formats give for the domain "cdn.test" set in SetUp. The
// scripted answers are looked up by the exact address, so a change to the formats has to be made
// here too.
constexpr const char* kKeysUrl = "https://cdn.test/tesvo/marrowby.cards/ta_keys.json";
constexpr const char* kVersionUrl = "https://cdn.test/tesvo/marrowby.cards/ta_version.txt";

// Answers downloads from a table, later (Deliver), as the real downloader would.
struct ScriptedDownloads {
  // Address to success flag and body. An address without an entry is answered as a failed
  // download.
  std::map<std::string, std::pair<bool, std::string>> answers;
  std::vector<std::string> asked;
  // Callbacks not yet answered, oldest first. Keeping them back lets a test act between the
  // request and its answer.
  std::vector<std::pair<std::string, TAEvent::DownloadDone>> waiting;

  void Install() {
    // The lambda keeps a pointer to this object, so the object must stay in place while it is
    // installed as the downloader.
    TAEvent::SetDownloader([this](const std::string& url, TAEvent::DownloadDone done) {
      asked.push_back(url);
      waiting.emplace_back(url, std::move(done));
    });
  }
  void Deliver() {
    // An answer can lead to another request, which is appended while the loop runs. A changed
    // version, for example, brings on the list download, and one Deliver call serves both.
    while (!waiting.empty()) {
      // The entry is moved out and erased before its callback runs, because the callback may add
      // to the same vector.
      auto [url, done] = std::move(waiting.front());
      waiting.erase(waiting.begin());
      auto it = answers.find(url);
      if (it == answers.end())
        done(false, "");
      else
        done(it->second.first, it->second.second);
    }
  }
};

class TAEventTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    TAEvent::defaultDomain = "cdn.test";
    downloads.Install();
  }
  // Writes the list as an earlier run would have saved it. Call it before LoadEventConfig, which
  // compares the saved version.
  void SaveList(const std::string& version, std::vector<std::string> keys) {
    GameSaveData::Save(TAEvent::kConfigSaveKey, TAEventConfig{version, std::move(keys)});
  }
  ScriptedDownloads downloads;
};

// A saved list is not applied until its version is confirmed. The downloaded "7" followed by a
// line break must still count as equal to the saved "7".
TEST_F(TAEventTest, SameVersionSkipsTheListDownloadAndFiltersFromThen) {
  SaveList("7", {"game_start", "game_start_times"});
  downloads.answers[kVersionUrl] = {true, "7\n"};
  TAEvent::LoadEventConfig(false);
  TAEvent::SendSimpleEvent("game_win");  // before the version answers: still sent
  downloads.Deliver();
  EXPECT_EQ(downloads.asked, std::vector<std::string>{kVersionUrl});
  EXPECT_TRUE(TAEvent::isReady);
  TAEvent::SendSimpleEvent("game_win");
  TAEvent::SendSimpleEvent("game_start");
  // The same list also filters user properties: game_win_times is not on it and is dropped, while
  // game_start_times goes through.
  TAEvent::SendUserProps(TAEventType::ADD, "game_win_times", std::int64_t{1});
  TAEvent::SendUserProps(TAEventType::ADD, "game_start_times", std::int64_t{1});
  // The single game_win is the one sent before the answer. The later one was filtered out.
  EXPECT_EQ(Tracked(), (std::vector<std::string>{"game_win", "game_start"}));
  EXPECT_EQ(product.Names("user_add"), std::vector<std::string>{"game_start_times"});
}

// The saved version "1" differs from the downloaded "2", so the list is fetched as well, and it
// replaces the old one both in memory and in the store.
TEST_F(TAEventTest, NewVersionDownloadsAndSavesTheList) {
  SaveList("1", {"old"});
  downloads.answers[kVersionUrl] = {true, "2"};
  downloads.answers[kKeysUrl] = {true, R"({"version":"2","keys":["game_win"]})"};
  TAEvent::LoadEventConfig(false);
  downloads.Deliver();
  EXPECT_EQ(downloads.asked, (std::vector<std::string>{kVersionUrl, kKeysUrl}));
  ASSERT_TRUE(TAEvent::isReady);
  EXPECT_EQ(GameSaveData::Load(TAEvent::kConfigSaveKey), R"({"version":"2","keys":["game_win"]})");
  EXPECT_TRUE(TAEvent::IsEventEnabled("game_win"));
  EXPECT_FALSE(TAEvent::IsEventEnabled("old"));
}

// With no saved version there is nothing to compare, so the version file is skipped and the list
// is the only request.
TEST_F(TAEventTest, NothingSavedAsksForTheListDirectly) {
  downloads.answers[kKeysUrl] = {true, R"({"version":"3","keys":["a"]})"};
  TAEvent::LoadEventConfig(false);
  downloads.Deliver();
  EXPECT_EQ(downloads.asked, std::vector<std::string>{kKeysUrl});
  EXPECT_TRUE(TAEvent::isReady);
}

// Whatever goes wrong, the list stays open: every name is still sent.
TEST_F(TAEventTest, FailedOrHostileAnswersLeaveEveryNameAllowed) {
  // In turn: a failed download, text that is not JSON, keys that are not an array, an array at the
  // top level, and numbers where strings are expected.
  const std::vector<std::pair<bool, std::string>> answers = {{false, ""},
                                                             {true, "not json"},
                                                             {true, R"({"version":"1","keys":"game_win"})"},
                                                             {true, R"(["game_win"])"},
                                                             {true, R"({"version":1,"keys":[1,2]})"}};
  for (const auto& answer : answers) {
    TAEvent::ResetForTesting();
    // Assigning an empty value clears the answers and requests of the previous case. Install then
    // registers the downloader again after the reset.
    downloads = {};
    downloads.Install();
    downloads.answers[kKeysUrl] = answer;
    TAEvent::LoadEventConfig(false);
    downloads.Deliver();
    EXPECT_FALSE(TAEvent::isReady) << answer.second;
    EXPECT_TRUE(TAEvent::IsEventEnabled("anything")) << answer.second;
    // A rejected answer must not reach the store, or the next start would find it there and
    // compare versions against it.
    EXPECT_FALSE(engine::KeyValueStore::Default().HasKey(TAEvent::kConfigSaveKey)) << answer.second;
  }
}

// An unreadable record is treated like a missing one, so the list is asked for without a version
// check first. No answer is delivered, as only the request matters here.
TEST_F(TAEventTest, DamagedSavedListIsFetchedAgain) {
  engine::KeyValueStore::Default().SetString(TAEvent::kConfigSaveKey, "{broken");
  TAEvent::LoadEventConfig(false);
  EXPECT_EQ(downloads.asked, std::vector<std::string>{kKeysUrl});
}

// The stored host replaces the default only when it is a plain host name, so a value
// in the store cannot change the address's path or scheme.
TEST_F(TAEventTest, StoredHostIsUsedOnlyWhenItIsAHostName) {
  struct Case {
    std::string stored;
    std::string expectUrl;  // empty: nothing asked
  };
  // An empty value means the default host, and a port is allowed. A path, a space or a user part
  // stops the request altogether: there is no fall back to the default host.
  const std::vector<Case> cases = {
      {"", kKeysUrl},
      {"mirror.test:8443", "https://mirror.test:8443/tesvo/marrowby.cards/ta_keys.json"},
      {"evil.test/x?", ""},
      {"a b", ""},
      {"user@host", ""},
  };
  for (const Case& c : cases) {
    // The requests of the previous case are dropped, so that an empty list really means that this
    // case asked for nothing.
    downloads.asked.clear();
    engine::KeyValueStore::Default().SetString(TAEvent::kDomainSaveKey, c.stored);
    TAEvent::LoadEventConfig(false);
    if (c.expectUrl.empty())
      EXPECT_TRUE(downloads.asked.empty()) << c.stored;
    else
      EXPECT_EQ(downloads.asked, std::vector<std::string>{c.expectUrl}) << c.stored;
  }
}

// The default downloader on the engine's web requests: file:// addresses, a list over
// the size limit is refused, a missing file fails after its retries.
TEST_F(TAEventTest, DefaultDownloaderTakesFileListsAndRefusesOversizedOnes) {
  // A null downloader brings back the built-in one in place of the scripted downloads from SetUp.
  TAEvent::SetDownloader(nullptr);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "h21-ta-download";
  std::filesystem::create_directories(dir / "cdn.test");
  {
    // The inner scope closes the stream, so the whole file is on disk before the download reads
    // it.
    std::ofstream big(dir / "cdn.test" / "ta_keys.json");
    // The run of x alone is as long as the limit, so the JSON around it takes the file over. The
    // text is otherwise a valid list, which leaves its size as the only ground for refusal.
    big << R"({"version":"1","keys":[")" << std::string(TAEvent::kMaxDownloadBytes, 'x') << R"("]})";
  }
  // The directory name "{0}" is only a placeholder here. Formatting replaces it with the domain,
  // which leads to the cdn.test directory made above.
  TAEvent::keysUrlFormat = "file://" + (dir / "{0}" / "ta_keys.json").string();
  TAEvent::LoadEventConfig(false);
  // Polling drives the request forward. The limit of 200 rounds makes a stuck request fail the
  // checks below instead of hanging the test.
  for (int i = 0; i < 200 && engine::net::WebRequests::Pending() > 0; ++i) engine::net::WebRequests::Poll();
  EXPECT_FALSE(TAEvent::isReady);
  {
    std::ofstream small(dir / "cdn.test" / "ta_keys.json");
    small << R"({"version":"1","keys":["game_win"]})";
  }
  TAEvent::LoadEventConfig(true);
  for (int i = 0; i < 200 && engine::net::WebRequests::Pending() > 0; ++i) engine::net::WebRequests::Poll();
  EXPECT_TRUE(TAEvent::isReady);

  TAEvent::keysUrlFormat = "file://" + (dir / "{0}" / "missing.json").string();
  // Both flags start at the opposite of the expected result, so a callback that does not run
  // cannot pass.
  bool answered = false;
  bool ok = true;
  TAEvent::DownloadText(core::Format(TAEvent::keysUrlFormat, "cdn.test"), [&](bool good, const std::string&) {
    answered = true;
    ok = good;
  });
  for (int i = 0; i < 200 && engine::net::WebRequests::Pending() > 0; ++i) engine::net::WebRequests::Poll();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(ok);
  std::filesystem::remove_all(dir);
  // The format is static and outlives this test, while SetUp sets only the domain, so the normal
  // address is put back by hand.
  TAEvent::keysUrlFormat = "https://{0}/tesvo/marrowby.cards/ta_keys.json";
}

TEST_F(TAEventTest, StartUpLogsInAndSendsNewDeviceWithoutLoggingTheId) {
  product.deviceId = "dev-1234567890";
  std::vector<std::string> lines;
  // The line with the shortened id is looked for among these log lines, so the level must let Info
  // through.
  engine::log::SetMinimumLevel(engine::LogLevel::Info);
  engine::log::SetObserver([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  TAEvent::Init();
  // The observer writes into a local vector, so it is removed as soon as Init has finished.
  engine::log::SetObserver(nullptr);
  EXPECT_EQ(product.loggedInAccount, "dev-1234567890");
  const auto* nd = product.Last("track", "new_device");
  ASSERT_NE(nd, nullptr);
  EXPECT_EQ(nd->values.Text("$kind"), "first");
  EXPECT_EQ(nd->values.Text("device_id"), "dev-1234567890");
  EXPECT_EQ(nd->values.Text("first_sdk_ready"), "1");
  EXPECT_EQ(attribution.Names("customer_id"), std::vector<std::string>{"dev-1234567890"});
  EXPECT_EQ(attribution.Count("start_event", ""), 1);
  EXPECT_EQ(product.Count("auto_track", "all"), 1);
  // Checking only that the full id is absent would also pass with an empty log. The flag therefore
  // demands that the line with the "#" form was really written.
  bool sawUuidLine = false;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("dev-1234567890"), std::string::npos) << l;
    if (l.rfind("TAEvent uuid = #", 0) == 0) sawUuidLine = true;
  }
  EXPECT_TRUE(sawUuidLine);
}

// A finished daily game for the property checks. Wand, undo and hints have the different values 1,
// 2 and 3, so a mix-up between them shows.
GameReport Report() {
  GameReport r;
  r.startType = TAEvent::START_DAILY;
  r.gameId = "d12";
  r.draw3 = true;
  r.wandUsed = 1;
  r.undoUsed = 2;
  r.hintsUsed = 3;
  r.move = 40;
  r.duration = 95;
  r.playTimes = 8;
  r.deadTimes = 1;
  r.unsolveCards = 4;
  return r;
}

// One report serves all three events, and each event picks its own properties from it. A daily
// start raises the general counter first and then the daily one.
TEST_F(TAEventTest, GameEventsCarryTheirProperties) {
  GameReport r = Report();
  TAEvent::SendGameStart(r);
  const auto* start = product.Last("track", "game_start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->values.Text("start_type"), "daily");
  EXPECT_EQ(start->values.Text("game_id"), "d12");
  EXPECT_EQ(start->values.Text("play_times"), "8");
  EXPECT_EQ(start->values.Text("is_game_replay"), "false");
  EXPECT_EQ(start->values.Text("draw_3"), "true");
  EXPECT_EQ(product.Names("user_add"), (std::vector<std::string>{"game_start_times", "daily_start_times"}));

  TAEvent::SendGameWin(r);
  const auto* win = product.Last("track", "game_win");
  ASSERT_NE(win, nullptr);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"wand_used", "1"},
                                                                                   {"undo_used", "2"},
                                                                                   {"hints_used", "3"},
                                                                                   {"move", "40"},
                                                                                   {"duration", "95"},
                                                                                   {"dead_times", "1"}})
    EXPECT_EQ(win->values.Text(key), value) << key;
  // The report does hold 4 unsolved cards, but a win leaves the property out. The failed game
  // below sends it.
  EXPECT_FALSE(win->values.Has("unsolve_cards"));
  EXPECT_EQ(product.Count("user_add", "daily_win_times"), 1);

  TAEvent::SendGameFail(r);
  EXPECT_EQ(product.Last("track", "game_fail")->values.Text("unsolve_cards"), "4");
}

TEST_F(TAEventTest, ReplayCountsAndUnfinishedRightAfterADealIsNotSent) {
  GameReport r = Report();
  r.startType = TAEvent::START_MENU;
  r.isReplay = true;
  TAEvent::SendGameStart(r);
  EXPECT_EQ(product.Names("user_add"), (std::vector<std::string>{"game_start_times", "game_replay_times"}));
  // Seven columns of 1 to 7 cards with only the top one face up hide 0+1+...+6 = 21 cards, so 21
  // stands for an untouched deal. At 20 the event is sent.
  r.unsolveCards = 21;
  TAEvent::SendGameUnfinished(r);
  EXPECT_EQ(product.Count("track", "game_unfinished"), 0);
  r.unsolveCards = 20;
  TAEvent::SendGameUnfinished(r);
  EXPECT_EQ(product.Count("track", "game_unfinished"), 1);
}

// Without an id the property is still sent, as a null value, so the event keeps the same shape in
// both cases.
TEST_F(TAEventTest, NotificationEnterCarriesANullIdWhenThereIsNone) {
  TAEvent::SendNotificationEnter(std::nullopt);
  TAEvent::SendNotificationEnter(10001);
  ASSERT_EQ(product.Count("track", "notification_enter"), 2);
  // Reading the calls by position relies on these two events being the only calls recorded in this
  // test.
  EXPECT_EQ(product.Calls()[0].values.Text("id"), "null");
  EXPECT_EQ(product.Calls()[1].values.Text("id"), "10001");
}

// An empty deal id means that no deal is running, so the hint is not reported. The ad requirement
// sends nothing at all, whatever its arguments.
TEST_F(TAEventTest, HintEventNeedsARunningDealAndAdRequirementSendsNothing) {
  TAEvent::SendHintEvent(3, "");
  TAEvent::SendAdRequireEvent("rewardedVideo", "get_wand");
  EXPECT_TRUE(product.Calls().empty());
  TAEvent::SendHintEvent(3, "n5");
  EXPECT_EQ(product.Last("track", "item_hint_used")->values.Text("hints_step"), "3");
}

}  // namespace
}  // namespace TesvoGame::testing
