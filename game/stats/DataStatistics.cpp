/*
 * Keeps the player's long-term record in memory as one struct and writes it as a single JSON text
 * through GameSaveData. Construction loads or creates the record, migrates it and fixes the launch
 * day that wins are later dated with. Finished games, wins and calendar visits then move the
 * streaks and the difficulty point, whose step sizes may be replaced by the ad configuration. The
 * setters change the record in memory and then write it whole, so each save also carries changes
 * still pending from before.
 */
#include "game/stats/DataStatistics.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/GameSaveData.h"
#include "game/core/Utils.h"
#include "game/stats/RecordJson.h"
#include "game/stats/StatsTime.h"
#include "game/stats/TotalStats.h"

namespace game {

namespace {

// Day values count calendar dates as if in UTC, so two neighbouring dates are exactly this far
// apart even when the local clock changes for summer time. That is why the streak checks can
// compare a gap with == instead of a range.
constexpr std::int64_t kOneDay = 86400;

// A day value as the int the record stores (day values fit until 2038).
int StoredDay(std::int64_t dayValue) {
  return static_cast<int>(dayValue);
}

// An integer option value. The game's integer parse answers its default for a text
// that is not an integer, so two different defaults tell a bad text apart.
bool ParseOptionInt(const std::string& text, int& out) {
  // The text "7" gives 7 twice and is accepted, and "0" gives 0 twice; a text such as "x" gives 0
  // and then 1, so it is refused.
  const int first = TesvoGame::Utils::ParserInt(text, 0);
  if (first != TesvoGame::Utils::ParserInt(text, 1)) return false;
  // Written only after the check, so a refused text leaves the caller's setting as it was.
  out = first;
  return true;
}

}  // namespace

// The key strings are the save format: FromJsonString reads the same ones, so a key changed here,
// even to correct its spelling, loses touch with records already stored.
std::string DataStatistics::DataStatisticsSave::ToJsonString() const {
  record_json::Json json;
  json["isRated"] = isRated;
  json["playtimes"] = playtimes;
  json["firstTimestamp"] = firstTimestamp;
  json["winTimes"] = winTimes;
  json["lastPlayTimestamp"] = lastPlayTimestamp;
  json["lastSignTimestamp"] = lastSignTimestamp;
  json["lastLoginTimestamp"] = lastLoginTimestamp;
  json["winOneDay"] = winOneDay;
  json["win6TimesStreak"] = win6TimesStreak;
  json["signStreak"] = signStreak;
  json["signAndWinStreak"] = signAndWinStreak;
  json["signAndWinTimestamp"] = signAndWinTimestamp;
  json["recordWin6TimesStreak3"] = recordWin6TimesStreak3;
  json["recordWin6TimesStreak5"] = recordWin6TimesStreak5;
  json["recordSignStreak"] = recordSignStreak;
  json["recordSignAndWinStreak"] = recordSignAndWinStreak;
  json["lastPlayRoundId"] = lastPlayRoundId;
  json["difficultyPoint"] = difficultyPoint;
  json["giftProgress"] = giftProgress;
  json["winTimesForGift"] = winTimesForGift;
  json["fetchMagicWandTimesToday"] = fetchMagicWandTimesToday;
  json["doubbleMagicWandTimesToday"] = doubbleMagicWandTimesToday;
  json["version"] = version;
  json["gameinfo"] = gameinfo;
  json["Userage"] = Userage;
  json["missionCode"] = missionCode;
  json["LV"] = LV;
  json["starExp"] = starExp;
  json["MissionLastTime"] = MissionLastTime;
  return json.dump();
}

bool DataStatistics::DataStatisticsSave::FromJsonString(const std::string& data, DataStatisticsSave& out,
                                                        std::string& error) {
  // Clears whatever the caller had in the struct before parsing, so a failed parse leaves plain
  // defaults and a field that is not set below keeps its default.
  out = DataStatisticsSave{};
  const auto json = record_json::ParseObject(data, error);
  if (!json) return false;
  const char* r = "DataStatistics";
  using record_json::Read;
  Read(*json, "isRated", out.isRated, r);
  Read(*json, "playtimes", out.playtimes, r);
  Read(*json, "firstTimestamp", out.firstTimestamp, r);
  Read(*json, "winTimes", out.winTimes, r);
  Read(*json, "lastPlayTimestamp", out.lastPlayTimestamp, r);
  Read(*json, "lastSignTimestamp", out.lastSignTimestamp, r);
  Read(*json, "lastLoginTimestamp", out.lastLoginTimestamp, r);
  Read(*json, "winOneDay", out.winOneDay, r);
  Read(*json, "win6TimesStreak", out.win6TimesStreak, r);
  Read(*json, "signStreak", out.signStreak, r);
  Read(*json, "signAndWinStreak", out.signAndWinStreak, r);
  Read(*json, "signAndWinTimestamp", out.signAndWinTimestamp, r);
  Read(*json, "recordWin6TimesStreak3", out.recordWin6TimesStreak3, r);
  Read(*json, "recordWin6TimesStreak5", out.recordWin6TimesStreak5, r);
  Read(*json, "recordSignStreak", out.recordSignStreak, r);
  Read(*json, "recordSignAndWinStreak", out.recordSignAndWinStreak, r);
  Read(*json, "lastPlayRoundId", out.lastPlayRoundId, r);
  Read(*json, "difficultyPoint", out.difficultyPoint, r);
  Read(*json, "giftProgress", out.giftProgress, r);
  Read(*json, "winTimesForGift", out.winTimesForGift, r);
  Read(*json, "fetchMagicWandTimesToday", out.fetchMagicWandTimesToday, r);
  Read(*json, "doubbleMagicWandTimesToday", out.doubbleMagicWandTimesToday, r);
  Read(*json, "version", out.version, r);
  Read(*json, "gameinfo", out.gameinfo, r);
  Read(*json, "Userage", out.Userage, r);
  Read(*json, "missionCode", out.missionCode, r);
  Read(*json, "LV", out.LV, r);
  Read(*json, "starExp", out.starExp, r);
  Read(*json, "MissionLastTime", out.MissionLastTime, r);
  // Counters get a lower bound of 0. lastPlayRoundId is not in the list because -1 is a legal
  // value there, the one a fresh record holds.
  for (auto [field, name] : {std::pair{&out.playtimes, "playtimes"},
                             {&out.winTimes, "winTimes"},
                             {&out.winOneDay, "winOneDay"},
                             {&out.win6TimesStreak, "win6TimesStreak"},
                             {&out.signStreak, "signStreak"},
                             {&out.signAndWinStreak, "signAndWinStreak"},
                             {&out.giftProgress, "giftProgress"},
                             {&out.winTimesForGift, "winTimesForGift"},
                             {&out.fetchMagicWandTimesToday, "fetchMagicWandTimesToday"},
                             {&out.doubbleMagicWandTimesToday, "doubbleMagicWandTimesToday"},
                             {&out.starExp, "starExp"}})
    record_json::AtLeast(*field, 0, name, r);
  return true;
}

DataStatistics::DataStatistics() : dataSave(LoadRecord()) {
  // Stores the migrated or fresh record before the daily reset below. If nothing else is saved in
  // this run, the stored login day stays old and the next launch simply does the reset again.
  Save();
  todayTimestamp = stats_time::TodayDayValue();
  // Only a later date resets the counters: a second launch on the same day, or one with the clock
  // turned back, keeps them.
  if (dataSave.lastLoginTimestamp < StoredDay(todayTimestamp)) {
    dataSave.fetchMagicWandTimesToday = 0;
    dataSave.doubbleMagicWandTimesToday = 0;
  }
  // Stored with the next save, as the counters' reset is.
  dataSave.lastLoginTimestamp = StoredDay(todayTimestamp);
}

DataStatistics::DataStatisticsSave DataStatistics::LoadRecord() {
  const std::string text = GameSaveData::Load(keyData);
  DataStatisticsSave record;
  if (!text.empty()) {
    std::string error;
    if (DataStatisticsSave::FromJsonString(text, record, error)) {
      Migrate(record);
      return record;
    }
    // The constructor saves the fresh record over this text right afterwards, so the log line
    // keeps the unreadable content.
    engine::log::Error("InitData exception = " + error + ". Unreadable text: " + text);
  }
  record = DataStatisticsSave{};
  record.firstTimestamp = stats_time::UtcSecondOfMinute();
  return record;
}

void DataStatistics::Migrate(DataStatisticsSave& record) {
  // The steps fall through, so a version 0 record also runs the version 1 step. A number without a
  // case keeps its fields and is only stamped with the current version.
  switch (record.version) {
    case 0:
      record.signAndWinTimestamp = 0;
      record.recordWin6TimesStreak3 = false;
      record.recordWin6TimesStreak5 = false;
      record.recordSignStreak = false;
      record.recordSignAndWinStreak = false;
      record.signStreak = 0;
      record.signAndWinStreak = 0;
      record.winOneDay = 0;
      record.win6TimesStreak = 0;
      record.lastPlayTimestamp = 0;
      record.gameinfo = 0;
      record.lastPlayRoundId = -1;
      record.difficultyPoint = 0;
      // The win count is taken over only if TotalStats already exists at this moment; otherwise
      // the record keeps the count it was loaded with.
      if (const TotalStats* totals = TotalStats::Instance())
        record.winTimes = totals->GetTotalStats().gameWon;
      [[fallthrough]];
    case 1:
      record.fetchMagicWandTimesToday = 0;
      record.doubbleMagicWandTimesToday = 0;
      record.lastLoginTimestamp = 0;
      record.Userage = 0;
      [[fallthrough]];
    case 2:
      record.giftProgress = 0;
      record.winTimesForGift = 0;
      break;
    default:
      break;
  }
  record.version = VERSION;
}

void DataStatistics::Save() {
  GameSaveData::Save(keyData, dataSave.ToJsonString());
}

void DataStatistics::SetLastRoundId(int rid) {
  dataSave.lastPlayRoundId = rid;
  Save();
}

// The count also ends the novice protection: with DP_PROTECT at 3, the fourth call is the first to
// let the difficulty point move. A win therefore has to be reported after this call for its own
// game to count towards that limit.
void DataStatistics::StartGame() {
  ++dataSave.playtimes;
  Save();
}

void DataStatistics::SetWinResult(bool isDaily) {
  DataStatisticsSave& d = dataSave;
  const int today = StoredDay(todayTimestamp);
  d.lastPlayRoundId = -1;
  // Dates the very first win to today, so that a normal win takes the same-day branch below rather
  // than the one for a change of day.
  if (d.lastPlayTimestamp == 0) d.lastPlayTimestamp = today;
  ++d.winTimes;

  if (isDaily) {
    if (d.signAndWinTimestamp == 0) {
      d.signAndWinStreak = 1;
    } else {
      // Subtracted in 64 bits so that no pair of stored ints can overflow. Daily wins on three
      // dates in a row give streaks of 1, 2 and 3, and the third sets the record flag. A gap of 0,
      // a second daily win on one date, leaves the streak alone.
      const std::int64_t gap = std::int64_t{today} - d.signAndWinTimestamp;
      if (gap == kOneDay) {
        ++d.signAndWinStreak;
        if (d.signAndWinStreak == 3) d.recordSignAndWinStreak = true;
      } else if (gap > kOneDay) {
        d.signAndWinStreak = 1;
      }
    }
    d.signAndWinTimestamp = today;
  } else {
    // Saves by itself once the protection is over, at a point where winTimes is raised but the
    // day's counters are not; the save at the end stores the rest.
    UpdateDifficultyPoint(DP_DOWN);
    if (today == d.lastPlayTimestamp) {
      ++d.winOneDay;
      // Tested with == so that a day adds to the streak once, at its sixth counted win; a seventh
      // changes nothing here.
      if (d.winOneDay == 6) {
        ++d.win6TimesStreak;
        if (d.win6TimesStreak == 5) d.recordWin6TimesStreak5 = true;
        if (d.win6TimesStreak == 3) d.recordWin6TimesStreak3 = true;
      }
    } else {
      d.lastPlayTimestamp = today;
      // Judges the day that has just ended, so it must run before winOneDay is cleared: 5 counted
      // wins or fewer break the streak, 6 or more keep it.
      if (d.winOneDay <= 5) d.win6TimesStreak = 0;
      d.winOneDay = 0;
    }
  }
  Save();
}

void DataStatistics::SetSignStreak() {
  DataStatisticsSave& d = dataSave;
  const int now = StoredDay(stats_time::TodayDayValue());
  if (d.lastSignTimestamp == 0) d.lastSignTimestamp = now;
  const std::int64_t gap = std::int64_t{now} - d.lastSignTimestamp;
  // Another visit on the same date has a gap of 0 and changes no streak.
  if (gap == kOneDay) {
    ++d.signStreak;
    if (d.signStreak == 3) d.recordSignStreak = true;
  } else if (gap > kOneDay) {
    d.signStreak = 1;
    // A missed calendar day breaks the daily-win streak too, without waiting for the next daily
    // win to notice the gap.
    d.signAndWinStreak = 0;
  }
  d.lastSignTimestamp = now;
  Save();
}

int DataStatistics::GetDifficultyPoint() const {
  // -1 lies outside the range the point is clamped to, so callers can tell protection from a real
  // point of 0.
  return dataSave.playtimes > DP_PROTECT ? dataSave.difficultyPoint : -1;
}

void DataStatistics::UpdateDifficultyPoint(int p) {
  if (dataSave.playtimes <= DP_PROTECT) return;
  // Added in 64 bits because the step may come from a game option and could overflow an int. With
  // the defaults, a win takes 200 to 140, and 50 to -10, which is then clamped to 0.
  const std::int64_t moved = static_cast<std::int64_t>(dataSave.difficultyPoint) + p;
  dataSave.difficultyPoint =
      static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(DP_MAX, moved)));
  Save();
}

void DataStatistics::SetGiftProgress(int progress) {
  dataSave.giftProgress = progress;
  Save();
}

void DataStatistics::AddWinTimesForGift() {
  ++dataSave.winTimesForGift;
  Save();
}

void DataStatistics::AddMagicWandViaVideoTimes(bool fromGift) {
  // The two video counters are kept apart. Both are reset only in the constructor, so a run that
  // passes midnight goes on counting on the old values.
  if (fromGift) {
    ++dataSave.doubbleMagicWandTimesToday;
  } else {
    ++dataSave.fetchMagicWandTimesToday;
  }
  Save();
}

void DataStatistics::SetMissionCode(int num, int codeNum) {
  // The limit is checked before adding, so the sum may pass it: code 2 with num 3 and codeNum 4
  // becomes 5, and later calls with that limit do nothing.
  if (dataSave.missionCode >= codeNum) return;
  dataSave.missionCode += num;
  Save();
}

void DataStatistics::SetMissionLevel(int level) {
  dataSave.LV = level;
  Save();
}

void DataStatistics::SetMissionExp(int exp) {
  dataSave.starExp = exp;
  Save();
}

void DataStatistics::SetMissionLastTime(int time) {
  dataSave.MissionLastTime = time;
  Save();
}

bool DataStatistics::UpdateTime() const {
  // MissionLastTime must be taken from the same local wall clock. A difference of 86399 is still
  // false and 86400 is true; a clock set back gives a negative difference and false.
  return stats_time::LocalWallSeconds() - dataSave.MissionLastTime > 86399;
}

int DataStatistics::GetPlayDay() const {
  // As reported to analytics: whole hours between two seconds-of-minute values, which
  // is always 0, so the play day is always 1.
  const int hours = (stats_time::UtcSecondOfMinute() - dataSave.firstTimestamp) / 3600;
  return std::max(24 * hours, 1);
}

void DataStatistics::ReadGameOptions(const std::vector<std::pair<std::string, std::string>>& options) {
  engine::log::Info("ad config ready");
  for (const auto& [key, value] : options) {
    // The chosen pointer lets the three options share one parse and one warning. The settings are
    // not part of the saved record, so they start from their defaults in each run; if a key occurs
    // twice, the later valid value wins.
    int* setting = key == kFailDpOption      ? &DP_UP
                   : key == kSuccessDpOption ? &DP_DOWN
                   : key == kNoviceOption    ? &DP_PROTECT
                                             : nullptr;
    if (setting == nullptr) continue;
    if (!ParseOptionInt(value, *setting)) {
      engine::log::Warning("DataStatistics game option " + key + " = \"" + engine::log::Value(value) +
                           "\" is not an integer; the setting stays " + std::to_string(*setting));
    }
  }
}

}  // namespace game
