#include "game/core/GameSaveData.h"

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace core {

void StoreText(std::string_view name, std::string_view data) {
  engine::KeyValueStore::Default().SetString(name, data);
}

std::string LoadText(std::string_view name) {
  return engine::KeyValueStore::Default().GetString(name);
}

bool HasText(std::string_view name) {
  return engine::KeyValueStore::Default().HasKey(name);
}

std::string SaveProblem() {
  return engine::KeyValueStore::Default().SaveProblem();
}

void LogJsonReadError(std::string_view what, std::string_view error) {
  engine::log::Warning("saved record '" + std::string(what) + "' cannot be read (" + std::string(error) +
                       "); starting a new one");
}

}  // namespace core
