// Component types by name, for layout files: the engine's own components and the game's
// behaviour classes. A factory adds its component to the node and configures it from
// the component's JSON object.
//
//   class UIGameWin : public engine::Behaviour { ... };
//   REGISTER_BEHAVIOUR(UIGameWin);
//   REGISTER_BEHAVIOUR_AS(UITesvo::UIDialog, "UIDialog");
//
// See docs/layout-format.md (also for linking libraries whose behaviours are only
// named in layouts).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<Behaviour*(Node& node, const nlohmann::json& config)>;
  // Registers (or replaces, with a warning) the factory for a type name. Returns true
  // so it can initialise a static.
  static bool Add(const std::string& name, Factory factory);
  static const Factory* Find(std::string_view name);
  static std::vector<std::string> Names();

  // Adds a behaviour of type T whose fields are the whole config object.
  template <class T>
  static Behaviour* AddWithFields(Node& node, const nlohmann::json& config) {
    T* b = node.AddComponent<T>();
    b->SetFields(config);
    return b;
  }
};

}  // namespace engine

#define ENGINE_REGISTRY_CONCAT2(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT2(a, b)
#define REGISTER_BEHAVIOUR_AS(Class, Name)                                            \
  static const bool ENGINE_REGISTRY_CONCAT(engineRegisteredBehaviour_, __COUNTER__) = \
      ::engine::ComponentRegistry::Add(Name, &::engine::ComponentRegistry::AddWithFields<Class>)
#define REGISTER_BEHAVIOUR(Class) REGISTER_BEHAVIOUR_AS(Class, #Class)
