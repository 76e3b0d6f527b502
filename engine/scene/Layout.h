// Layout files: JSON node trees under assets/Prefabs, instantiated by resource path.
// The format is documented in docs/layout-format.md.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

class Layout {
 public:
  // Builds the layout's tree under `parent` (null = a root of the active scene) and
  // wakes its behaviours. Null (logged) when the file is missing or malformed.
  static Node* Instantiate(std::string_view path, Node* parent = nullptr);
  // The same from an already parsed tree; `source` names it in log lines.
  static Node* InstantiateJson(const nlohmann::json& tree, Node* parent = nullptr,
                               std::string_view source = "<json>");
};

// Helpers for reading layout values (used by the component loaders).
namespace layout {
// [x, y] arrays; `fallback` when missing or malformed.
Vec2 ReadVec2(const nlohmann::json& object, const char* key, Vec2 fallback);
float ReadFloat(const nlohmann::json& object, const char* key, float fallback);
bool ReadBool(const nlohmann::json& object, const char* key, bool fallback);
std::string ReadString(const nlohmann::json& object, const char* key, std::string fallback = {});
// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a]; false when missing or malformed.
bool ParseColor(const nlohmann::json& value, Color& out);
bool ParseHexColor(std::string_view text, Color& out);
Color ReadColor(const nlohmann::json& object, const char* key, Color fallback);
}  // namespace layout

}  // namespace engine
