/*
 * Keeps one process-wide table from component type names to factories, filled through Add and read
 * through Find and Names.
 */
#include "engine/scene/Registry.h"

#include <map>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Built on first use, so static initialisers in other source files can call Add in whatever order
// they run. std::less<> lets Find search by string_view.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  return factories;
}
}  // namespace

bool ComponentRegistry::Add(const std::string& name, Factory factory) {
  auto& f = Factories();
  if (f.count(name)) log::Warning("component type '" + name + "' registered twice; the later one wins");
  f[name] = std::move(factory);
  return true;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view name) {
  auto& f = Factories();
  const auto it = f.find(name);
  return it == f.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : Factories()) names.push_back(name);
  return names;
}

}  // namespace engine
