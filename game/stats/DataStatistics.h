// One record of counters and time stamps that drive deal selection, goals and
// rewards, the medal level and experience, and analytics.
//
// The record is loaded (and migrated by version) when the manager is created, saved
// at once, and saved again after every change. "Day" values are the seconds from
// 1970-01-01 to 00:00 of a local calendar date counted as if it were UTC; the day of
// the launch is fixed once per launch, so a game left running past midnight still
// counts its wins on the launch day.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Singleton.h"

namespace game {

class DataStatistics : public Singleton<DataStatistics> {
 public:
  // The saved record; members in this order in the saved JSON.
  struct DataStatisticsSave {
    bool isRated = false;
    int playtimes = 0;
    int firstTimestamp = 0;
    int winTimes = 0;
    int lastPlayTimestamp = 0;
    int lastSignTimestamp = 0;
    int lastLoginTimestamp = 0;
    int winOneDay = 0;
    int win6TimesStreak = 0;
    int signStreak = 0;
    int signAndWinStreak = 0;
    int signAndWinTimestamp = 0;
    bool recordWin6TimesStreak3 = false;
    bool recordWin6TimesStreak5 = false;
    bool recordSignStreak = false;
    bool recordSignAndWinStreak = false;
    int lastPlayRoundId = -1;
    int difficultyPoint = 0;
    int giftProgress = 0;
    int winTimesForGift = 0;
    int fetchMagicWandTimesToday = 0;
    int doubbleMagicWandTimesToday = 0;
    int version = 2;
    int gameinfo = 0;
    int Userage = 0;
    int missionCode = 0;
    int LV = 1;
    int starExp = 0;
    int MissionLastTime = 0;

    std::string ToJsonString() const;
    // Fills a fresh record from `data`; false (with the reason) when the text is not a
    // JSON object.
    static bool FromJsonString(const std::string& data, DataStatisticsSave& out, std::string& error);
  };

  static constexpr const char* keyData = "DataStatistics";
  static constexpr int VERSION = 2;
  // Game options of the ad configuration that replace the difficulty settings.
  static constexpr const char* kFailDpOption = "fail_dp";
  static constexpr const char* kSuccessDpOption = "success_dp";
  static constexpr const char* kNoviceOption = "novice";

  // Loads and migrates the record (or makes a fresh one), saves it, and fixes the
  // launch day; a new day sets the video counters back to 0.
  DataStatistics();

  DataStatisticsSave dataSave;

  // Difficulty settings; each may be replaced by a game option.
  int DP_UP = 20;
  int DP_DOWN = -60;
  int DP_MAX = 200;
  int DP_PROTECT = 3;
  // The day value of the launch date.
  std::int64_t todayTimestamp = 0;

  int playTimes() const { return dataSave.playtimes; }
  int winTimes() const { return dataSave.winTimes; }
  int winTimesForGift() const { return dataSave.winTimesForGift; }

  void Save();

  void SetLastRoundId(int rid);
  int GetLastRoundId() const { return dataSave.lastPlayRoundId; }
  // One more finished game.
  void StartGame();
  void SetWinResult(bool isDaily);
  // A visit to the daily calendar, on today's date (taken now, not at launch).
  void SetSignStreak();

  // The difficulty point once more than DP_PROTECT games are recorded, else -1.
  int GetDifficultyPoint() const;
  // Moves the point by `p` within 0..DP_MAX once more than DP_PROTECT games are
  // recorded; before that nothing changes.
  void UpdateDifficultyPoint(int p);

  void SetGiftProgress(int progress);
  int GetGiftProgress() const { return dataSave.giftProgress; }
  void AddWinTimesForGift();
  void AddMagicWandViaVideoTimes(bool fromGift);

  int GetMissionCode() const { return dataSave.missionCode; }
  // Adds `num` to the goal code while it is below `codeNum`.
  void SetMissionCode(int num, int codeNum);
  int GetMissionLevel() const { return dataSave.LV; }
  void SetMissionLevel(int level);
  int GetMissionExp() const { return dataSave.starExp; }
  void SetMissionExp(int exp);
  void SetMissionLastTime(int time);
  // More than a day (86399 seconds) of local wall-clock time since the last goal
  // allocation.
  bool UpdateTime() const;
  int GetPlayDay() const;

  // Reads the difficulty settings from the ad configuration's game options ("fail_dp",
  // "success_dp", "novice" as key/value pairs); a value that is not an integer leaves
  // its setting unchanged and logs a line. To be called with the configuration's game
  // options when it is ready: at creation when it already is, otherwise from the SDK
  // bus event "ad_config_inited", whose argument is the configuration itself (the
  // subscription is made where that type is known).
  void ReadGameOptions(const std::vector<std::pair<std::string, std::string>>& options);

 private:
  static DataStatisticsSave LoadRecord();
  static void Migrate(DataStatisticsSave& record);
};

}  // namespace game
