/*
 * Fills pictures, lays out grids and reads layout fields for the customisation screens. The
 * picture helpers resolve a sprite first and touch the image only once they have one, so a failed
 * lookup keeps the old picture. The grid helpers share one column count: one turns an index into a
 * position, the other turns an item count into a height. Nothing here keeps state between calls.
 */
#include "game/custom/CustomUiSupport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/custom/SpriteCache.h"

namespace UITesvo {

FlowSink DefaultFlowSink(const char* owner) {
  // The closure owns a copy of the text, so the sink may outlive the pointer passed in.
  const std::string who = owner;
  return [who](const std::string& event) { engine::log::Info(who + ": flow event " + event); };
}

void SendFlow(const FlowSink& sink, const std::string& event) {
  // Calling an empty std::function would throw, so an unset sink drops the event.
  if (sink) sink(event);
}

engine::SpritePtr CachedSprite(const std::string& name) {
  const game::SpriteCache* cache = game::SpriteCache::Instance();
  return cache ? cache->GetSprite(name) : nullptr;
}

bool ShowCachedSprite(engine::Image* image, const std::string& name) {
  if (!image) return false;
  engine::SpritePtr sprite = CachedSprite(name);
  if (!sprite) {
    engine::log::Warning("no sprite '" + name + "' in the sprite cache; the picture stays as it was");
    return false;
  }
  image->SetSprite(std::move(sprite));
  return true;
}

bool ShowResourcePicture(engine::Image* image, const std::string& path) {
  if (!image) return false;
  if (!engine::Resources::Exists(path)) {
    engine::log::Warning("no picture '" + path + "'; the picture stays as it was");
    return false;
  }
  engine::SpritePtr sprite = engine::Resources::LoadSprite(path);
  if (!sprite) return false;
  image->SetSprite(std::move(sprite));
  return true;
}

engine::SpritePtr PictureFileSprite(const std::string& path) {
  int width = 0, height = 0;
  if (!engine::ReadOutsidePictureSize(path, width, height)) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  const std::size_t slash = path.find_last_of('/');
  // Only '/' separates folders here: "a/b.png" gives "b.png", and a path without one is used
  // whole.
  sprite->name = slash == std::string::npos ? path : path.substr(slash + 1);
  sprite->texture = std::make_shared<engine::Texture>(
      path, engine::Vec2(static_cast<float>(width), static_cast<float>(height)));
  sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  return sprite;
}

void PlaceInGrid(engine::Node* item, int index, int columns, engine::Vec2 cell, engine::Vec2 origin) {
  if (!item || columns <= 0) return;
  const int row = index / columns, column = index % columns;
  item->SetAnchors({0, 1}, {0, 1});
  item->SetPivot({0, 1});
  // The grid sits centred in its parent, never closer to the left edge than origin.x.
  float left = origin.x;
  if (const engine::Node* parent = item->Parent()) {
    // Full width of a row, counted by columns rather than items, so short rows stay aligned. With
    // 3 columns, cell 200 and item 180 it is 580; a parent 800 wide gives left 110, while one 500
    // wide gives -40 and origin.x wins.
    const float used = cell.x * static_cast<float>(columns - 1) + item->Size().x;
    left = std::max(origin.x, (parent->Size().x - used) / 2);
  }
  item->SetAnchoredPosition(
      {left + cell.x * static_cast<float>(column), -origin.y - cell.y * static_cast<float>(row)});
}

void FitGridContent(engine::Node* content, int count, int columns, float cellHeight, float margin) {
  if (!content || columns <= 0) return;
  // Rounds up so a partly filled row counts: 7 items in 3 columns need 3 rows, and 0 items leave
  // just the two margins.
  const int rows = (count + columns - 1) / columns;
  content->SetHeight(static_cast<float>(rows) * cellHeight + 2 * margin);
}

engine::Vec2 Vec2Field(const nlohmann::json& fields, const char* name, engine::Vec2 fallback) {
  const auto it = fields.find(name);
  // The array and size tests must precede the indexing.
  if (it == fields.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
      !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

int IntField(const nlohmann::json& fields, const char* name, int fallback) {
  const auto it = fields.find(name);
  // A number written as 3.0 is stored as floating point and yields the fallback.
  return it != fields.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

void JoinParentToggleGroup(engine::Toggle* toggle, engine::Node* parent) {
  if (!toggle || !parent) return;
  if (auto* group = parent->GetComponent<engine::ToggleGroup>()) toggle->SetGroup(group);
}

}  // namespace UITesvo
