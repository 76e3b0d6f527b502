// Where the piles stand: anchor points for the portrait and the landscape table, for
// either hand, and the scale from table units to world units for a screen size.
#pragma once

#include <array>

#include "engine/base/Math.h"

namespace engine {
class Node;
}

namespace game {

class Table;

class TableLayout {
 public:
  // Anchor points in table units, origin at the screen centre, y up: 0..6 the top row
  // (portrait) or the side piles (landscape), 7..13 the seven columns.
  std::array<engine::Vec2, 14> allCardSlot;
  std::array<engine::Vec2, 14> allCardSlotLandscape;
  // Landscape containers of the foundations and of the stock and waste: their x sign.
  float uiLandscapeCardSiteParent = -1;  // foundations on the left by default
  float uiLandscapeCardDeckParent = 1;   // stock and waste on the right by default

  TableLayout();

  // Takes the anchor points from the table layout's "Portrait/Anchor_<i>" and
  // "Landscape/Anchor_<i>" nodes (their anchored positions); missing ones keep the
  // built-in points, with a log line.
  void LoadFrom(const engine::Node& layoutRoot);

  // World units per table unit for a screen of `pixels`, 2 world units tall: the table
  // (720 x 1280 in portrait, 1280 x 720 in landscape) fits the screen in both directions.
  static float UnitFor(engine::Vec2 pixels);
  // 0 portrait (taller than wide or square), 1 landscape.
  static int OrientationFor(engine::Vec2 pixels) { return pixels.x > pixels.y ? 1 : 0; }

  void ChangePortraitLayout(Table& table, bool leftHanded) const;
  // Mirrors the landscape containers when the stock is on the wrong side for the hand,
  // then places the piles.
  void ChangeLandscapeLayout(Table& table, bool leftHanded);

  engine::Vec2 LandscapeAnchor(int index) const;
};

}  // namespace game
