/*
 * Fills the Text on its node with the localised text of a key, in a chosen letter case. Awake
 * reads key and case from the layout fields and registers for language changes, Start fills the
 * text for the first time, and each later broadcast fills it again. What is kept is the key, not
 * the text, so each fill looks it up afresh in the language then current.
 */
#include "game/custom/LocalizedText.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/Localization.h"

namespace game {

REGISTER_BEHAVIOUR(LocalizedText);

namespace {

std::string UpperText(std::string_view text) {
  // Title case of each single character is its upper case.
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 character: 0xC3 >> 5 is 6, so "é" (C3 A9) is
    // taken as two bytes. A stray continuation byte counts as one, so the loop always advances.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    out += core::ToTitleText(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

std::string LocalizedText::UppercaseFirst(std::string_view text) {
  if (text.empty()) return {};
  const auto c = static_cast<unsigned char>(text[0]);
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // If the text ends inside its first character, len exceeds the size, and substr would throw
  // without the min.
  return core::ToTitleText(text.substr(0, len)) + std::string(text.substr(std::min(len, text.size())));
}

std::string LocalizedText::ApplyCase(std::string_view text, LetterType cap) {
  switch (cap) {
    case LetterType::EVERY_WORD:
      // Lowered first so that capitals inside words do not survive: "new GAME" becomes "New Game".
      // FIRST_LETTER does the same and gives "New game".
      return core::ToTitleText(core::ToLowerText(text));
    case LetterType::LOWER:
      return core::ToLowerText(text);
    case LetterType::UPPER:
      return UpperText(text);
    case LetterType::FIRST_LETTER:
      return UppercaseFirst(core::ToLowerText(text));
    case LetterType::CUSTOM:
      break;
  }
  return std::string(text);
}

void LocalizedText::Awake() {
  const nlohmann::json& f = Fields();
  // {"key": ..., "cap": ...}, or the same inside a "localize" object; without a key of
  // its own the node's Text "localize" key serves, so the layout names each key once.
  const nlohmann::json* source = &f;
  if (f.is_object() && f.contains("localize") && f["localize"].is_object()) source = &f["localize"];
  if (source->is_object()) {
    if (source->contains("key") && (*source)["key"].is_string()) key = (*source)["key"].get<std::string>();
    if (source->contains("cap") && (*source)["cap"].is_number_integer()) {
      const int value = (*source)["cap"].get<int>();
      // Other numbers leave cap as it was, so the text still appears.
      if (value >= 0 && value <= 4)
        cap = static_cast<LetterType>(value);
      else
        engine::log::Warning("LocalizedText on '" + node()->Path() + "': unknown cap " +
                             std::to_string(value));
    }
  }
  // The short form {"localize": "play"} names just the key and wins over a "key" beside it.
  if (f.is_object() && f.contains("localize") && f["localize"].is_string())
    key = f["localize"].get<std::string>();
  if (key.empty())
    if (const engine::Text* text = GetComponent<engine::Text>()) key = text->localize;
  Messenger::AddListener(EventDefine::LANGUAGE_CHANGED, this, &LocalizedText::SetText);
  listening_ = true;
}

void LocalizedText::Start() {
  SetText();
}

void LocalizedText::OnDestroy() {
  if (listening_) Messenger::RemoveListener(EventDefine::LANGUAGE_CHANGED, this, &LocalizedText::SetText);
  listening_ = false;
}

void LocalizedText::SetText() {
  engine::Text* text = GetComponent<engine::Text>();
  if (!text) return;
  const std::string value = core::CommonUtils::GetLocalizationValue(key);
  // FormatColorText comes last, so neither the case change nor the tag removal touches its result.
  text->SetText(core::CommonUtils::FormatColorText(Localization::StripColorTags(ApplyCase(value, cap))));
}

}  // namespace game
