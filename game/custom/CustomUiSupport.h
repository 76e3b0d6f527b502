// Small pieces shared by the customisation screens (options, language and look
// pickers): the analytics hook's safe default, preview pictures and item grids.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace UITesvo {

// Where the screens send their analytics flow events ("Option:Sound", ...). Until the
// game connects its analytics, the default writes a log line.
using FlowSink = std::function<void(const std::string& event)>;
FlowSink DefaultFlowSink(const char* owner);
void SendFlow(const FlowSink& sink, const std::string& event);

// A sprite of the sprite cache ("Textures/UI"), none when it lacks the name.
engine::SpritePtr CachedSprite(const std::string& name);
// Shows a cached sprite in `image`; false (the image left as it was) when missing.
bool ShowCachedSprite(engine::Image* image, const std::string& name);
// Shows the picture of a resource path ("Textures/UI/BG/BG01") in `image`; false (the
// image left as it was) when there is no such picture.
bool ShowResourcePicture(engine::Image* image, const std::string& path);

// A sprite of a whole picture file (the player's own backdrops); none (logged) when the
// file is not a readable PNG or JPEG picture. The renderer loads it when first drawn.
engine::SpritePtr PictureFileSprite(const std::string& path);

// A picker item (language, theme, backdrop, card back) made from `layout` under `parent`
// at local position zero and scale one; null (logged) when the layout lacks the item.
template <class Item>
Item* InstantiatePickerItem(engine::Node* parent, const char* layout, const char* itemName) {
  engine::Node* n = engine::Layout::Instantiate(layout, parent);
  Item* item = n ? n->GetComponent<Item>() : nullptr;
  if (!item) {
    engine::log::Error(std::string(itemName) + ": " + layout + " is missing or has no " + itemName);
    return nullptr;
  }
  n->SetLocalPosition({0, 0, 0});
  n->SetLocalScale(1);
  return item;
}
// Puts `toggle` in the toggle group of `parent`, when both exist.
void JoinParentToggleGroup(engine::Toggle* toggle, engine::Node* parent);

// Places a grid item (top-left anchored, pivot top-left) at `index` of a grid with
// `columns` columns of `cell` size, centred across its parent (at least `origin.x` from
// its left edge, `origin.y` below its top); FitGridContent makes the parent tall enough
// for `count` items.
void PlaceInGrid(engine::Node* item, int index, int columns, engine::Vec2 cell, engine::Vec2 origin);
// A layout field holding [x, y]; `fallback` when absent or malformed.
engine::Vec2 Vec2Field(const nlohmann::json& fields, const char* name, engine::Vec2 fallback);
// A layout field holding a whole number; `fallback` when absent or malformed.
int IntField(const nlohmann::json& fields, const char* name, int fallback);

void FitGridContent(engine::Node* content, int count, int columns, float cellHeight, float margin);

}  // namespace UITesvo
