// The SDK side of start-up: reads the SDK's shipped settings, asks the watchdog and,
// only when the watchdog allows ads, starts the ad facade. Without an answer (no
// network, or no watchdog address, as on the desktop build) ads never start and
// nothing waits for them.
#pragma once

#include <functional>

#include "game/core/Singleton.h"

namespace engine {
class Node;
}

namespace TesvoSDK {

class AdLogicManager : public Singleton<AdLogicManager> {
 public:
  // The deployment's service addresses (watchdog, asset host), a text resource.
  static constexpr const char* SERVICES_RESOURCE = "TesvoSDKConfig/services";

  // The canvas the SDK's widgets and dialogs live under.
  engine::Node* canvasGo = nullptr;

  // Creates and shows the consent dialog under `canvas`. Set by the game's SDK links;
  // the default logs that no consent dialog is connected.
  std::function<void(engine::Node* canvas)> openConsentDialog;

  // Settings, then the watchdog question; the facade starts in OnCheckDogCompleted.
  void InitAds(engine::Node* canvas);
  void OnCheckDogCompleted();
  // Shows the consent dialog when the watchdog has answered, flags the user as blocked
  // or as an EU user, and the dialog was never shown.
  void ShowGDPRDialog(engine::Node* canvas);
  // Whether the consent dialog is due now (the condition of ShowGDPRDialog).
  static bool ConsentDialogDue();
};

}  // namespace TesvoSDK
