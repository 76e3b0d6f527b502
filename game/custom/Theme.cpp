/*
 * Builds sprite names and resource paths by joining a theme's family names with a suit, a rank or
 * a fixed ending. SuitName doubles as the range check for suits: its empty answer makes the card
 * methods return an empty name too.
 */
#include "game/custom/Theme.h"

#include "game/core/Format.h"
#include "game/core/Utils.h"

namespace game {

std::string Theme::SuitName(int suit) {
  static const char* const kNames[] = {"diamonds", "hearts", "spades", "clubs"};
  return suit >= 0 && suit < 4 ? kNames[suit] : "";
}

std::string Theme::SuitSpriteName(int suit) const {
  const std::string name = SuitName(suit);
  return name.empty() ? "" : core::Format("{0}_{1}", pokerColor, name);
}

std::string Theme::RankSpriteName(int suit, int rank) const {
  if (SuitName(suit).empty() || rank < 1 || rank > 13) return "";
  // Suits 0 and 1 are red, and the rank is padded to two digits: family "a", suit 1, rank 5 gives
  // "a_red_05".
  return core::Format(suit < 2 ? "{0}_red_{1:D2}" : "{0}_black_{1:D2}", pokerNumber, rank);
}

std::string Theme::LargeSpriteName(int suit, int rank) const {
  const std::string name = SuitName(suit);
  if (name.empty() || rank < 1 || rank > 13) return "";
  // With portrait 1, family "a" and hearts, rank 12 gives "a_hearts_12" but rank 10 gives
  // "a_hearts".
  if (portrait == 1 && rank >= 11) return core::Format("{0}_{1}_{2}", pokerFront, name, rank);
  return core::Format("{0}_{1}", pokerFront, name);
}

std::string Theme::BackSpriteName() const {
  return core::Format(cardBackString, pokerBack);
}

std::string Theme::FrontPreviewName() const {
  return core::Format(cardFrontString, pokerFront);
}

std::string Theme::BackgroundPrefab() const {
  return "Prefabs/Bg/" + background;
}

std::string Theme::BackgroundPreviewPath() const {
  return core::Format(backdrop, core::ToLowerText(background));
}

}  // namespace game
