/*
 * Finds the card backs and face previews by building numbered sprite names, and passes the
 * player's choice on to GameSetting. Sprite numbers start at 1 and must have no gaps, since the
 * list stops at the first one missing.
 */
#include "game/custom/CardStyle.h"

#include "engine/base/Log.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SpriteCache.h"

namespace game {

std::string CardStyle::CardBackName(int number) {
  return core::Format(kCardBackFormat, number);
}

std::vector<std::string> CardStyle::CardBackNames() {
  std::vector<std::string> names;
  const SpriteCache* cache = SpriteCache::Instance();
  if (!cache) return names;
  for (int n = 1;; ++n) {
    std::string name = CardBackName(n);
    if (!cache->GetSprite(name)) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::string CardStyle::CardFrontPreviewName(int style) {
  return core::Format(kCardFrontFormat, style + 1);
}

bool CardStyle::ChooseCardBack(const std::string& name) {
  const SpriteCache* cache = SpriteCache::Instance();
  if (!cache || !cache->GetSprite(name)) {
    engine::log::Warning("CardStyle: there is no card back '" + name + "'; not chosen");
    return false;
  }
  // The choice is stored before the broadcast, so listeners that read GameSetting find the new
  // value. Without a GameSetting only the storing is skipped; the broadcast still goes out.
  if (GameSetting* setting = GameSetting::Instance()) setting->SetCardback(name);
  Messenger::Broadcast(EventDefine::CARD_BACK_CHANGED);
  return true;
}

void CardStyle::ChooseCardFront(bool isOn) {
  if (GameSetting* setting = GameSetting::Instance()) setting->SetCardFront(isOn ? 0 : 1);
  Messenger::Broadcast(EventDefine::CARD_FRONT_CHANGED);
}

}  // namespace game
