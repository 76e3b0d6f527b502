// One row of the theme table "Levels/theme": the sprite families of a card look, the
// table background, whether court cards show pictures, and how many won games
// unlock it. Sprite names are a family name filled into a fixed pattern.
#pragma once

#include <string>

#include "game/core/CsvUtil.h"

namespace game {

struct Theme {
  int id = 0;
  std::string pokerFront;   // card faces: court pictures, large suit image, front preview
  std::string pokerColor;   // small suit images
  std::string pokerBack;    // card back
  std::string background;   // "Prefabs/Bg/" + name; preview "Textures/Background/" + lower-case name
  std::string pokerNumber;  // rank images
  std::string thumbnail;    // read, unused
  int portrait = 0;         // 1: kings, queens and jacks show picture sprites
  int deal = 0;             // won games that unlock the theme (0 or less: always unlocked)

  static void DescribeCsv(core::CsvSchema<Theme>& s) {
    s.Field("id", &Theme::id)
        .Field("pokerFront", &Theme::pokerFront)
        .Field("pokerColor", &Theme::pokerColor)
        .Field("pokerBack", &Theme::pokerBack)
        .Field("background", &Theme::background)
        .Field("pokerNumber", &Theme::pokerNumber)
        .Field("thumbnail", &Theme::thumbnail)
        .Field("portrait", &Theme::portrait)
        .Field("deal", &Theme::deal);
  }

  // Patterns of the theme picker's previews.
  static constexpr const char* suitSprite = "{0}_hearts";
  static constexpr const char* cardKing = "{0}_hearts_13";
  static constexpr const char* cardRedNum = "{0}_red_13";
  static constexpr const char* cardBackString = "{0}_back";
  static constexpr const char* cardFrontString = "{0}_front";
  static constexpr const char* backdrop = "Textures/Background/{0}";

  bool IsLockedFor(int wonGames) const { return wonGames < deal; }

  // Sprite names of a card of this theme. `suit` is 0 diamonds, 1 hearts, 2 spades,
  // 3 clubs; `rank` 1..13. Out-of-range values give an empty name (no sprite).
  static std::string SuitName(int suit);
  std::string SuitSpriteName(int suit) const;             // "{pokerColor}_{suit}"
  std::string RankSpriteName(int suit, int rank) const;   // "{pokerNumber}_red_NN" / "_black_NN"
  std::string LargeSpriteName(int suit, int rank) const;  // court picture or "{pokerFront}_{suit}"
  std::string BackSpriteName() const;                     // "{pokerBack}_back"
  std::string FrontPreviewName() const;                   // "{pokerFront}_front"
  std::string BackgroundPrefab() const;                   // "Prefabs/Bg/{background}"
  std::string BackgroundPreviewPath() const;              // "Textures/Background/{lower-case background}"
};

}  // namespace game
