/*
 * Undoes bus subscriptions by running their stored remove callbacks, and logs a std::exception
 * from one so that the others still run.
 */
#include "game/core/LumoListenerHost.h"

#include "engine/base/Log.h"

namespace {
void Unsubscribe(const std::string& eventType, const std::function<void()>& remove) {
  try {
    remove();
  } catch (const std::exception& e) {
    engine::log::Warning("LumoListenerHost: cannot remove listener of '" + eventType + "': " + e.what());
  }
}
}  // namespace

void LumoListenerHost::RemoveListener(const std::string& eventType) {
  auto it = delegateList.find(eventType);
  if (it == delegateList.end()) return;
  Unsubscribe(it->first, it->second);
  delegateList.erase(it);
}

void LumoListenerHost::ClearListeners() {
  // The callbacks run from a local map, so changes to delegateList made meanwhile cannot disturb
  // the loop.
  auto list = std::move(delegateList);
  delegateList.clear();
  for (const auto& [eventType, remove] : list) Unsubscribe(eventType, remove);
}
