/*
 * Fills a map from picture name to texture and answers lookups from it. LoadAllTextures never
 * overwrites an entry, while AddTexture does, so a texture added by hand before loading wins over
 * a file of the same name.
 */
#include "game/custom/TexturePool.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {

bool IsPictureFile(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  // The dot stays in the extension, and lower-casing lets "BG01.PNG" pass as ".png".
  std::string ext = file.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// "Textures/UI/BG/BG01" -> "BG01".
std::string LastPart(const std::string& resourcePath) {
  const std::size_t slash = resourcePath.rfind('/');
  return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

}  // namespace

void TexturePool::LoadAllTextures() {
  for (const std::string& path : engine::Resources::ListFolder(kFolder)) {
    const std::optional<std::string> file = engine::Resources::Resolve(path);
    if (!file || !IsPictureFile(*file)) continue;
    const std::string name = LastPart(path);
    // Names drop their folder, so "Textures/A/x" and "Textures/B/x" both become "x" and the second
    // is skipped.
    if (mTextureDic.count(name)) {
      engine::log::Warning("TexturePool: texture name '" + name + "' is used twice under " + kFolder +
                           "; keeping the first");
      continue;
    }
    // A picture that fails to load leaves its name free for a later file.
    if (std::shared_ptr<engine::Texture> texture = engine::Resources::LoadTexture(path))
      mTextureDic.emplace(name, std::move(texture));
  }
}

std::shared_ptr<engine::Texture> TexturePool::GetTexture(const std::string& fileName) const {
  const auto it = mTextureDic.find(fileName);
  return it == mTextureDic.end() ? nullptr : it->second;
}

void TexturePool::AddTexture(const std::string& fileName, std::shared_ptr<engine::Texture> texture2d) {
  engine::log::Info("=================addTexture===================" + fileName);
  mTextureDic[fileName] = std::move(texture2d);
}

}  // namespace game
