/*
 * Loads the theme table into a list and answers which theme is current, which are locked and what
 * happens when the player picks one. The constructor fills the list before it copies the stored
 * id. A pick runs from lookup through the lock test to the settings, and the broadcast comes last.
 * Lookups hand out pointers into the list, so they stay valid only while it is not changed.
 */
#include "game/custom/ThemeManager.h"

#include <set>

#include "engine/base/Log.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/stats/DataStatistics.h"

namespace game {

ThemeManager::ThemeManager() {
  LoadThemes();
  if (const GameSetting* setting = GameSetting::Instance()) curThemeId = setting->themeId;
}

void ThemeManager::LoadThemes() {
  if (themes_.empty()) ReadFromCsv();
}

void ThemeManager::ReadFromCsv() {
  core::LineReader reader = TesvoGameTheme::Utils::LoadFromCsv(kTablePath);
  std::optional<std::vector<Theme>> rows = core::CsvUtil::LoadObjects<Theme>(reader, true);
  // A failed parse leaves the list empty, so a later LoadThemes tries the table again.
  if (!rows) {
    engine::log::Error(std::string("ThemeManager: the theme table '") + kTablePath +
                       "' does not parse; no themes");
    return;
  }
  // A repeated id would make one row unreachable by id; keep the first.
  std::set<int> seen;
  for (Theme& theme : *rows) {
    if (!seen.insert(theme.id).second) {
      engine::log::Warning("ThemeManager: theme id " + std::to_string(theme.id) +
                           " appears twice in the table; the later row is skipped");
      continue;
    }
    themes_.push_back(std::move(theme));
  }
  if (themes_.empty()) engine::log::Error("ThemeManager: the theme table has no themes");
}

const Theme* ThemeManager::FindTheme(int id) const {
  for (const Theme& theme : themes_)
    if (theme.id == id) return &theme;
  return nullptr;
}

const Theme* ThemeManager::GetCurrentTheme() const {
  const GameSetting* setting = GameSetting::Instance();
  // The setting wins over curThemeId, which counts only while no settings object exists.
  const int id = setting ? setting->themeId : curThemeId;
  if (const Theme* theme = FindTheme(id)) return theme;
  if (themes_.empty()) return nullptr;
  // Remembers the last id reported, so repeated calls with the same missing id log one warning
  // instead of one per call.
  static int reportedId = -1;
  if (reportedId != id) {
    reportedId = id;
    engine::log::Warning("ThemeManager: the chosen theme " + std::to_string(id) +
                         " is not in the table; theme " + std::to_string(themes_.front().id) +
                         " is shown instead");
  }
  return &themes_.front();
}

void ThemeManager::SetTheme(int id) {
  curThemeId = id;
  SaveTheme();
}

void ThemeManager::SaveTheme() {
  if (GameSetting* setting = GameSetting::Instance()) setting->SetTheme(curThemeId);
}

int ThemeManager::WonGames() {
  const DataStatistics* stats = DataStatistics::Instance();
  return stats ? stats->winTimes() : 0;
}

bool ThemeManager::ChooseTheme(int id) {
  const Theme* theme = FindTheme(id);
  if (!theme) {
    engine::log::Warning("ThemeManager: there is no theme " + std::to_string(id));
    return false;
  }
  // With deal 10, nine won games are refused here and ten pass; nothing has been stored yet at
  // this point.
  if (IsLocked(*theme)) return false;
  SetTheme(id);
  // A theme is a whole look: its card back and backdrop replace the player's picks.
  if (GameSetting* setting = GameSetting::Instance()) {
    setting->SetCardback(theme->BackSpriteName());
    if (!theme->background.empty()) setting->SetBackdrop(theme->background);
  }
  // Sent after all settings calls, so listeners that read the settings find the theme, card back
  // and backdrop already handed over.
  Messenger::Broadcast(EventDefine::THEME_CHANGED);
  return true;
}

}  // namespace game
