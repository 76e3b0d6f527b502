// The card-back and card-face choices of the player (the table itself takes its backs
// from the theme; these feed the options previews and the cards made at start-up).
#pragma once

#include <string>
#include <vector>

namespace game {

struct CardStyle {
  static constexpr const char* kCardBackFormat = "Card-Back-BG-{0:D2}";
  static constexpr const char* kCardFrontFormat = "Card-Style-{0:D2}";

  // "Card-Back-BG-01" for 1.
  static std::string CardBackName(int number);
  // The card backs of the sprite cache, from 01 upwards, ending at the first number
  // that has no sprite.
  static std::vector<std::string> CardBackNames();
  // The preview sprite of a face style: "Card-Style-01" for style 0.
  static std::string CardFrontPreviewName(int style);

  // The player picks a back: stored and "card_back_changed" broadcast; refused
  // (false, logged) when the sprite cache has no such sprite.
  static bool ChooseCardBack(const std::string& name);
  // The face-style switch: style 0 when on, 1 when off; stored and
  // "card_front_changed" broadcast. The cards take it when they are next created.
  static void ChooseCardFront(bool isOn);
};

}  // namespace game
