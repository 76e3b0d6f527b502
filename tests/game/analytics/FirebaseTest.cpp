// App-analytics milestones: play-time marks, daily counters in steps of 10 seconds,
// win marks and active-day marks sent once ever.
#include "game/analytics/FirebaseEvent.h"
#include "game/analytics/FirebaseUserData.h"
#include "game/core/GameSaveData.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace TesvoGame::testing {
namespace {

// Each test begins with the service already ready, because Init runs right after the base fixture
// is set up. A test of the unready state has to clear firebaseIsReady itself and call Init a
// second time.
class FirebaseTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    FirebaseManager::Init();  // the stand-in answers "available" at once
  }
  FirebaseUserData& Data() { return *FirebaseUserData::Instance(); }
};

TEST_F(FirebaseTest, EventsBeforeTheServiceIsReadyAreDropped) {
  FirebaseManager::firebaseIsReady = false;
  app.available = false;
  FirebaseManager::Init();
  EXPECT_FALSE(FirebaseManager::firebaseIsReady);
  FirebaseEvent::OnEvent("fa_game_start");
  totalWon = 1;
  FirebaseEvent::SendLevelSuccess();
  EXPECT_TRUE(AppEvents().empty());
  // A dropped event must leave its sign unset. The mark goes out once ever, so a sign written here
  // would lose it for good.
  EXPECT_FALSE(FirebaseEvent::GetEventSign("fa_success_1"));
}

TEST_F(FirebaseTest, ReadyOnlyAfterTheDependencyAnswer) {
  FirebaseManager::firebaseIsReady = false;
  app.holdAnswer = true;
  FirebaseManager::Init();
  EXPECT_FALSE(FirebaseManager::firebaseIsReady);
  app.Answer();
  EXPECT_TRUE(FirebaseManager::firebaseIsReady);
  // One app comes from the Init in SetUp and one from the held answer released here.
  EXPECT_EQ(app.Count("create_app", ""), 2);
}

// Six wins pass the marks 1, 3 and 6. The second call adds none, because each mark sent leaves a
// stored sign.
TEST_F(FirebaseTest, SuccessMarksOnceEverAndNoneAboveElevenWins) {
  totalWon = 6;
  FirebaseEvent::SendLevelSuccess();
  FirebaseEvent::SendLevelSuccess();
  EXPECT_EQ(AppEvents(), (std::vector<std::string>{"fa_success_1", "fa_success_3", "fa_success_6"}));
  EXPECT_EQ(Store().GetInt("fa_success_6"), 1);
  totalWon = 12;
  // With this sign cleared, only the win limit can hold back the mark for 10 at 12 wins.
  Store().DeleteKey("fa_success_10");
  FirebaseEvent::SendLevelSuccess();
  EXPECT_EQ(app.Count("event", "fa_success_10"), 0);
  EXPECT_EQ(Data().dataUserSave.winTimesFirstDay, 3);  // the win counter still runs
}

// Day 7 also covers days 3 and 1, sent from the highest down, and 46 plays pass the mark at 45.
// The repeated call sends nothing.
TEST_F(FirebaseTest, ActiveDayMarksByPlayDay) {
  playDay = 7;
  playCount = 46;
  FirebaseEvent::SendActiveUser();
  FirebaseEvent::SendActiveUser();
  EXPECT_EQ(AppEvents(), (std::vector<std::string>{"fa_d7_user", "fa_d3_user", "fa_d1_user", "fa_play_45"}));
}

TEST_F(FirebaseTest, PlayTimeMarksOncePerProcessFromFrameTime) {
  FirebaseEvent::Instance();
  host->Frame();
  host->Sleep(301);
  host->Frame(2);
  EXPECT_EQ(AppEvents(), std::vector<std::string>{"fa_5min_user"});
  // Sleep now totals 1801 seconds, so a single frame passes both 1200 and 1800 and sends the two
  // marks in rising order.
  host->Sleep(1500);
  host->Frame();
  EXPECT_EQ(AppEvents(), (std::vector<std::string>{"fa_5min_user", "fa_20min_user", "fa_30min_user"}));
}

// Tick is given the running time, not a step length: 9.9 is too early, and 10 adds ten seconds,
// taking 1190 to exactly 1200.
TEST_F(FirebaseTest, DurationGrowsInStepsOfTenAndHitsExactMarksOnly) {
  FirebaseUserData& d = Data();
  d.dataUserSave.durationOneDay = 1190;
  d.Tick(0);
  d.Tick(9.9);
  EXPECT_EQ(d.dataUserSave.durationOneDay, 1190);
  d.Tick(10);
  EXPECT_EQ(d.dataUserSave.durationOneDay, 1200);
  EXPECT_EQ(AppEvents(), std::vector<std::string>{"fa_20min_days"});

  // A saved counter off the 10-second grid never reaches a mark.
  app.Clear();
  d.dataUserSave.durationOneDay = 1795;
  // Eight steps run from 1795 through 1805 to 1875 and so jump over 1800.
  for (int i = 2; i < 10; ++i) d.Tick(10.0 * i);
  EXPECT_TRUE(AppEvents().empty());
}

TEST_F(FirebaseTest, FirstDayMarksNeedPlayDayZero) {
  for (int day : {0, 1}) {
    playDay = day;
    app.Clear();
    // Without this reset the second pass would count starts from 3 to 6 and could not show that
    // the play day is what blocks the mark.
    Data().ResetData();
    for (int i = 0; i < 3; ++i) Data().UpdateStartTimes();
    Data().UpdateWand();
    EXPECT_EQ(app.Count("event", "fa_play_3_first_day"), day == 0 ? 1 : 0);
    EXPECT_EQ(app.Count("event", "fa_use_wand_first_day"), day == 0 ? 1 : 0);
  }
}

TEST_F(FirebaseTest, PlayAndAdCountMarks) {
  playCount = 10;
  Data().UpdateStartTimes();
  EXPECT_EQ(app.Count("event", "fa_play5_x"), 1);
  // Twenty ads hold four multiples of 5, two of 10 and one of 20.
  for (int i = 0; i < 20; ++i) Data().UpdateAdTimes();
  EXPECT_EQ(app.Count("event", "fa_ad5_x"), 4);
  EXPECT_EQ(app.Count("event", "fa_ad10_x"), 2);
  EXPECT_EQ(app.Count("event", "fa_ad20_x"), 1);
  // Read back from the store, so this also proves that counting an ad saves the record.
  EXPECT_EQ(GameSaveData::Load<FirebaseUserData::FirebaseSave>(FirebaseUserData::kSaveKey)->adTimes, 20);
}

TEST_F(FirebaseTest, StartUpResetsOnANewDayAndKeepsTheSameDay) {
  // The host's clock starts at 2026-01-01 12:00 UTC.
  const int today = static_cast<int>(host->Clock().UnixSeconds());
  FirebaseUserData::FirebaseSave saved;
  saved.dataTimestamp = today - 13 * 3600;  // yesterday 23:00
  saved.playOneDay = 9;
  saved.adTimes = 4;
  GameSaveData::Save(FirebaseUserData::kSaveKey, saved);
  Data().CheckFirebaseUserData();
  EXPECT_EQ(Data().dataUserSave.playOneDay, 0);
  EXPECT_EQ(Data().dataUserSave.adTimes, 4);
  EXPECT_EQ(Data().dataUserSave.dataTimestamp, today);

  // The record now carries today's timestamp, so a second check must leave the daily counter at 5.
  Data().dataUserSave.playOneDay = 5;
  Data().Save();
  Data().CheckFirebaseUserData();
  EXPECT_EQ(Data().dataUserSave.playOneDay, 5);
}

TEST_F(FirebaseTest, UnreadableRecordStartsAFreshOneAndPauseSaves) {
  Store().SetString(FirebaseUserData::kSaveKey, "{not json");
  Data().CheckFirebaseUserData();
  EXPECT_EQ(Data().dataUserSave.adTimes, 0);
  EXPECT_FALSE(Data().dataUserSave.isNewUser);  // the play day is never below 1
  Data().dataUserSave.durationOneDay = 40;
  host->Pause();
  host->Frame();
  EXPECT_EQ(GameSaveData::Load<FirebaseUserData::FirebaseSave>(FirebaseUserData::kSaveKey)->durationOneDay,
            40);
}

}  // namespace
}  // namespace TesvoGame::testing
