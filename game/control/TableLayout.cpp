#include "game/control/TableLayout.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"

namespace game {

namespace {
constexpr float kColumnStep = 103;  // card width 96 plus a 7-unit gap
constexpr float kPortraitTopY = 480;
constexpr float kPortraitColumnsY = 300;
constexpr float kLandscapeTopY = 270;
constexpr float kLandscapeSideX = 520;
constexpr float kLandscapeSiteStep = 160;
constexpr float kWasteFanWidth = 70;  // two 35-unit steps of the waste's fan

engine::Vec3 World(const Table& table, engine::Vec2 p) {
  return {p.x * table.unit, p.y * table.unit, 0};
}
}  // namespace

TableLayout::TableLayout() {
  for (int i = 0; i < 7; ++i) {
    float x = (i - 3) * kColumnStep;
    allCardSlot[i] = {x, kPortraitTopY};
    allCardSlot[7 + i] = {x, kPortraitColumnsY};
    allCardSlotLandscape[7 + i] = {x, kLandscapeTopY};
  }
  // Landscape side piles, stored unmirrored (x > 0); the containers' signs place them.
  for (int i = 0; i < 4; ++i)
    allCardSlotLandscape[i] = {kLandscapeSideX, kLandscapeTopY - kLandscapeSiteStep * i};
  allCardSlotLandscape[4] = {kLandscapeSideX, -300};
  allCardSlotLandscape[5] = {kLandscapeSideX, kLandscapeTopY - 180};
  allCardSlotLandscape[6] = {kLandscapeSideX, kLandscapeTopY};
}

void TableLayout::LoadFrom(const engine::Node& layoutRoot) {
  int missing = 0;
  for (int i = 0; i < 14; ++i) {
    std::string name = "Anchor_" + std::to_string(i);
    if (const engine::Node* n = layoutRoot.Find("Portrait/" + name)) {
      allCardSlot[i] = n->AnchoredPosition();
    } else {
      ++missing;
    }
    if (const engine::Node* n = layoutRoot.Find("Landscape/" + name)) {
      allCardSlotLandscape[i] = n->AnchoredPosition();
    } else {
      ++missing;
    }
  }
  if (missing)
    engine::log::Warning("marrowby: table layout lacks " + std::to_string(missing) +
                         " anchors; built-in ones used");
}

// The camera shows 2 world units of height. The table is drawn for a 1280 x 720 canvas
// in landscape (720 x 1280 in portrait) and scaled to fit the window. In landscape the
// bars are strips of 72 canvas units down both sides (the canvas is 720 units tall);
// the piles inside them must stay clear of the strips on windows narrower than 16:9,
// so only the table's inner width counts there.
float TableLayout::UnitFor(engine::Vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return 2.0f / 1280.0f;
  float aspect = pixels.x / pixels.y;
  if (OrientationFor(pixels) == 0) return std::min(2.0f / 1280.f, 2.0f * aspect / 720.f);
  constexpr float kStrip = 72, kCanvasH = 720, kTableW = 1280;
  const float innerWorld = 2.0f * aspect - 2.0f * (2 * kStrip / kCanvasH);  // world width between the strips
  return std::min(2.0f / kCanvasH, innerWorld / (kTableW - 2 * kStrip));
}

engine::Vec2 TableLayout::LandscapeAnchor(int index) const {
  engine::Vec2 p = allCardSlotLandscape[index];
  if (index <= 3) p.x *= uiLandscapeCardSiteParent;
  if (index == 5 || index == 6) p.x *= uiLandscapeCardDeckParent;
  // The waste's top card lies at its anchor and the two below it fan out to its left.
  // Against the left strip that would run under the bar, so the anchor moves right by
  // the fan's width and the whole fan starts where the stock does.
  if (index == 5 && p.x < 0) p.x += kWasteFanWidth;
  return p;
}

void TableLayout::ChangePortraitLayout(Table& table, bool leftHanded) const {
  for (int i = 0; i < 4; ++i)
    table.cardSiteList()[i]->SetParent(World(table, allCardSlot[leftHanded ? 3 + i : i]));
  table.cardDraw()->SetParent(World(table, allCardSlot[leftHanded ? 2 : 5]));
  table.cardDeck()->SetParent(World(table, allCardSlot[leftHanded ? 0 : 6]));
  for (int i = 0; i < 7; ++i) table.cardAnchorList()[i]->SetParent(World(table, allCardSlot[7 + i]));
}

void TableLayout::ChangeLandscapeLayout(Table& table, bool leftHanded) {
  float stockX = LandscapeAnchor(6).x;
  if ((leftHanded && stockX > 0) || (!leftHanded && stockX <= 0)) {
    uiLandscapeCardSiteParent = -uiLandscapeCardSiteParent;
    uiLandscapeCardDeckParent = -uiLandscapeCardDeckParent;
  }
  table.cardDeck()->SetParent(World(table, LandscapeAnchor(6)));
  table.cardDraw()->SetParent(World(table, LandscapeAnchor(5)));
  for (int i = 0; i < 4; ++i) table.cardSiteList()[i]->SetParent(World(table, LandscapeAnchor(i)));
  for (int i = 0; i < 7; ++i) table.cardAnchorList()[i]->SetParent(World(table, LandscapeAnchor(7 + i)));
}

}  // namespace game
