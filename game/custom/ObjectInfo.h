// Ready-made views kept inactive until asked for: the daily calendar's day cells,
// built once so opening the calendar does not build 45 views in one frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace engine {
class Node;
}

namespace game {

class ObjectInfo : public Singleton<ObjectInfo> {
 public:
  static constexpr const char* kDailyItem = "UIDailyItem";
  static constexpr int kDailyItemCount = 45;

  ObjectInfo();

  // Builds 45 views of "Prefabs/UIDailyItem", inactive, under this manager's node.
  // A second call adds nothing.
  void Init();
  // A view for `key`, activated: none when the key has no entry; the first pooled view
  // (taken out of the pool) while there is one; otherwise a new view of
  // "Prefabs/" + key. Views are not given back.
  engine::Node* GetObject(const std::string& key);

  std::map<std::string, std::vector<engine::Node*>> dic_ObjectPool;

 private:
  bool initialised_ = false;
};

}  // namespace game
