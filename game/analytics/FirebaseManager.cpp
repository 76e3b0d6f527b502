/*
 * Asks the app-analytics service about its dependencies and, if the answer is good, opens the gate
 * that the event senders check.
 */
#include "game/analytics/FirebaseManager.h"

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsServices.h"

namespace TesvoGame {

void FirebaseManager::Init() {
  engine::analytics::App().CheckAndFixDependencies([](bool available, const std::string& status) {
    if (!available) {
      engine::log::Error("Could not resolve all Firebase dependencies: " + status);
      return;
    }
    firebaseIsReady = true;
    engine::analytics::App().CreateDefaultApp();
  });
}

}  // namespace TesvoGame
