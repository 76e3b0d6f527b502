// Keyframe clips: property tracks on child paths, sampled at a time. The JSON form is
// documented in docs/layout-format.md ("Clips").
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

struct AnimationClip {
  enum class Property { Position, Scale, Rotation, Alpha, Active };
  struct Key {
    float time = 0;
    float v[2] = {0, 0};
  };
  struct Track {
    std::string path;  // from the animated node; "" = the node itself
    Property property = Property::Position;
    int components = 1;  // 1 or 2 values per key
    std::vector<Key> keys;
  };
  struct Event {
    float time = 0;
    std::string name;
  };

  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Event> events;

  // Applies every track at `time` (clamped to the clip) to `root`'s subtree.
  void Sample(Node& root, float time) const;

  // From JSON; null with a log line when malformed.
  static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& j, std::string_view source);
  // A clip resource by path ("Animations/DialogOpen"), cached.
  static std::shared_ptr<const AnimationClip> Load(std::string_view path);
  // Inline object or resource path.
  static std::shared_ptr<const AnimationClip> FromLayoutValue(const nlohmann::json& value,
                                                              std::string_view source);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
