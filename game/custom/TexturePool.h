// Every texture under "Textures" by its name (the picture's file stem), loaded once
// by the loading screen, plus textures added at run time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/resources/Sprite.h"
#include "game/core/Singleton.h"

namespace game {

class TexturePool : public Singleton<TexturePool> {
 public:
  static constexpr const char* kFolder = "Textures";

  // Adds every picture under the folder by name. Names are unique there; should two
  // files share one, the first in load order is kept and the other is logged.
  void LoadAllTextures();
  // The texture of that name, or none.
  std::shared_ptr<engine::Texture> GetTexture(const std::string& fileName) const;
  // Sets or replaces the entry.
  void AddTexture(const std::string& fileName, std::shared_ptr<engine::Texture> texture2d);

  std::map<std::string, std::shared_ptr<engine::Texture>> mTextureDic;
};

}  // namespace game
