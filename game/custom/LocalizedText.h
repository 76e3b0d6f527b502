// A text element that fills itself from a localisation key, on its first frame and on
// every "language_changed" broadcast, with the letter case chosen by `cap`.
//
// In a layout, on a node that has a Text: { "type": "LocalizedText", "key": "daily
// challenge", "cap": 0 }, or { "type": "LocalizedText", "cap": 4 } beside a Text whose
// "localize" names the key.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"

namespace game {

enum class LetterType {
  EVERY_WORD = 0,  // title case
  CUSTOM = 1,      // as in the table
  LOWER = 2,
  UPPER = 3,
  FIRST_LETTER = 4,  // first character upper case, the rest lower case
};

class LocalizedText : public engine::Behaviour {
 public:
  std::string key;
  LetterType cap = LetterType::EVERY_WORD;

  // Looks the key up (in lower case), applies `cap`, removes colour tags and shows the
  // result in the node's Text.
  void SetText();

  // The case rules on their own.
  static std::string ApplyCase(std::string_view text, LetterType cap);
  static std::string UppercaseFirst(std::string_view text);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool listening_ = false;
};

}  // namespace game
