// Every sprite under "Textures/UI" (card faces, backs, styles, effects), fetched by
// exact name. A name that two sprites share answers none, so a sprite family with a
// duplicated name shows nothing rather than the wrong picture.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/Sprite.h"
#include "game/core/Singleton.h"

namespace game {

class SpriteCache : public Singleton<SpriteCache> {
 public:
  static constexpr const char* kFolder = "Textures/UI";

  // Loads every sprite of the folder, in load order.
  void Init();
  // The single sprite named `spriteName`; none when no sprite or more than one has
  // that name, and none before Init().
  engine::SpritePtr GetSprite(const std::string& spriteName) const;

  std::vector<engine::SpritePtr> sprites;
};

}  // namespace game
