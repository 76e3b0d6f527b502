// Resources by path under the assets folder (see docs/atlas-format.md): "Levels/levels",
// "Textures/UI/BG/BG01", "Prefabs/UIGameWin", "Sound/undo". A path has no extension;
// the loader tries .json, .csv, .txt, .png, .jpg, .wav, .ogg, then the path itself (a
// file with its extension, or a folder). Folders are walked recursively in file-name
// order. Failures log a line and return an empty result.
//
// The root folder is, in order: SetRoot(), the environment variable
// SOLITAIRE_ASSETS_DIR, or "assets" relative to the working directory.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Sprite.h"

namespace engine {

struct TextResource {
  std::string path;  // resource path without extension ("Levels/theme")
  std::string text;
};

class Resources {
 public:
  static void SetRoot(std::string directory);
  static std::string Root();

  // The file (or folder) a resource path names, or nothing.
  static std::optional<std::string> Resolve(std::string_view path);
  static bool Exists(std::string_view path) { return Resolve(path).has_value(); }

  // Text of a .json/.csv/.txt resource (or a file with its extension).
  static std::optional<std::string> LoadText(std::string_view path);
  // Parsed JSON; null JSON with a log line when missing or malformed.
  static nlohmann::json LoadJson(std::string_view path);
  static nlohmann::ordered_json LoadOrderedJson(std::string_view path);

  // Resource paths (without extension, e.g. "Levels/theme") of the files under a folder,
  // recursively, in file-name order.
  static std::vector<std::string> ListFolder(std::string_view folder);
  // Every text resource (.json, .csv, .txt) under a folder.
  static std::vector<TextResource> LoadAllText(std::string_view folder);

  // A picture file as a texture (shared: one per file).
  static std::shared_ptr<Texture> LoadTexture(std::string_view path);
  // A loose picture ("Textures/UI/BG/BG01"), or a sprite by name under a folder
  // ("Textures/UI/btn_undo" = sprite btn_undo among all sprites under Textures/UI).
  static SpritePtr LoadSprite(std::string_view path);
  // Every sprite under a folder: its atlases' sprites and loose pictures that are not
  // atlas pages, in file-name order.
  static std::vector<SpritePtr> LoadAllSprites(std::string_view folder);
  // A sprite by name among all sprites under "Textures"; null (logged) when missing
  // or when the name occurs twice.
  static SpritePtr FindSprite(std::string_view name);
  // A sprite by name in a list; null when missing or not unique.
  static SpritePtr FindIn(const std::vector<SpritePtr>& sprites, std::string_view name);
  // Parses an atlas file (absolute path) into its sprites.
  static std::vector<SpritePtr> LoadAtlasFile(const std::string& atlasFilePath);

  // Forgets cached textures, sprites and folder indexes (tests; a changed root).
  static void ClearCache();
};

}  // namespace engine
