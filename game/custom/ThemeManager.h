// The theme table and the player's chosen theme. The table is read once, when the
// manager is created; the chosen theme's id lives in the settings ("themeId").
#pragma once

#include <vector>

#include "game/core/Singleton.h"
#include "game/custom/Theme.h"

namespace game {

class ThemeManager : public Singleton<ThemeManager> {
 public:
  static constexpr const char* kTablePath = "Levels/theme";

  // Reads the table and takes the current theme id from the settings.
  ThemeManager();

  const std::vector<Theme>& themes() const { return themes_; }
  int curThemeId = 1;

  // Reads the table when the list is empty.
  void LoadThemes();
  // The theme whose id equals the setting "themeId" (read at each call). A stored id
  // the table lacks falls back to the table's first theme, so the table can always be
  // drawn; none only when the table itself is empty.
  const Theme* GetCurrentTheme() const;
  const Theme* FindTheme(int id) const;

  // Stores the id as the chosen theme (no broadcast).
  void SetTheme(int id);
  void SaveTheme();

  // Won games from the player's statistics, which unlock themes.
  static int WonGames();
  bool IsLocked(const Theme& theme) const { return theme.IsLockedFor(WonGames()); }
  // The player picks a theme: refused (false) when the id is unknown or the theme is
  // still locked; otherwise it is stored and "theme_changed" is broadcast once.
  bool ChooseTheme(int id);

 private:
  void ReadFromCsv();

  std::vector<Theme> themes_;
};

}  // namespace game
