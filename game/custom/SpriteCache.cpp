/*
 * Keeps one folder's sprites in a list and searches it by name; calling Init again replaces the
 * list with a fresh load.
 */
#include "game/custom/SpriteCache.h"

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace game {

void SpriteCache::Init() {
  sprites = engine::Resources::LoadAllSprites(kFolder);
  if (sprites.empty()) engine::log::Error(std::string("SpriteCache: no sprites under ") + kFolder);
}

engine::SpritePtr SpriteCache::GetSprite(const std::string& spriteName) const {
  return engine::Resources::FindIn(sprites, spriteName);
}

}  // namespace game
