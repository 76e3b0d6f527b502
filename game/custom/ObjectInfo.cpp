/*
 * Keeps a stock of inactive views per key and hands them out one by one. Init fills the stock, and
 * GetObject empties it from the front, then builds views on demand.
 */
#include "game/custom/ObjectInfo.h"

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"

namespace game {

ObjectInfo::ObjectInfo() {
  // GetObject answers null for a key with no entry, so this empty entry lets day cells be built
  // even before Init.
  dic_ObjectPool[kDailyItem] = {};
}

void ObjectInfo::Init() {
  if (initialised_) return;
  initialised_ = true;
  std::vector<engine::Node*>& pool = dic_ObjectPool[kDailyItem];
  const std::string path = std::string("Prefabs/") + kDailyItem;
  for (int i = 0; i < kDailyItemCount; ++i) {
    engine::Node* view = engine::Layout::Instantiate(path, node());
    if (!view) {
      engine::log::Error("ObjectInfo: cannot build '" + path + "'; the day cells are made when needed");
      // initialised_ is already set, so a later Init does not try again; views pooled so far stay
      // usable.
      return;
    }
    view->SetActive(false);
    pool.push_back(view);
  }
}

engine::Node* ObjectInfo::GetObject(const std::string& key) {
  const auto entry = dic_ObjectPool.find(key);
  if (entry == dic_ObjectPool.end()) return nullptr;
  std::vector<engine::Node*>& pool = entry->second;
  engine::Node* view = nullptr;
  if (pool.empty()) {
    view = engine::Layout::Instantiate("Prefabs/" + key);
  } else {
    view = pool.front();
    pool.erase(pool.begin());
  }
  if (view) view->SetActive(true);
  return view;
}

}  // namespace game
