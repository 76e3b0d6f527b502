/*
 * Makes the ad facade and the consent dialog depend on the watchdog's answer. InitAds stores the
 * canvas, prepares the widgets and asks the question; the completion callback then starts the
 * facade on the stored canvas unless ads are blocked.
 */
#include "game/sdk/startup/AdLogicManager.h"

#include "engine/base/Log.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/services/DataGDPRConfirm.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/WatchDog.h"
#include "game/sdk/startup/SdkGameLinks.h"

namespace TesvoSDK {

void AdLogicManager::InitAds(engine::Node* canvas) {
  engine::log::Info("AdLogicManager InitAds");
  canvasGo = canvas;
  if (AdSdk* sdk = AdSdk::Instance()) sdk->InitWidgets(canvasGo);
  Config::Init();
  // The deployment's service addresses; this build ships them empty, so the watchdog
  // is never asked and ads stay off.
  ServiceSettings::ApplyResource(SERVICES_RESOURCE);
  // Has to follow ApplyResource, since it copies the current settings into the facade and
  // self-promotion.
  game::SdkGameLinks::ShareServiceSettings();
  WatchDog* dog = WatchDog::Instance();
  if (!dog) return;
  dog->CheckDog("", [this] { OnCheckDogCompleted(); });
}

void AdLogicManager::OnCheckDogCompleted() {
  WatchDog* dog = WatchDog::Instance();
  // A missing watchdog counts as a block.
  if (!dog || dog->isDog) {
    engine::log::Info("AdLogicManager: the watchdog blocks ads for this process");
    return;
  }
  if (AdSdk* sdk = AdSdk::Instance()) sdk->InitAds(canvasGo);
}

bool AdLogicManager::ConsentDialogDue() {
  WatchDog* dog = WatchDog::Instance();
  DataGDPRConfirm* record = DataGDPRConfirm::Instance();
  // Before the watchdog is initialised its two flags are not consulted, and the dialog is not due.
  if (!dog || !record || !dog->isInit) return false;
  return (dog->isDog || dog->isTeu) && record->GetGDPRFirstShow();
}

void AdLogicManager::ShowGDPRDialog(engine::Node* canvas) {
  if (!ConsentDialogDue()) return;
  if (openConsentDialog)
    openConsentDialog(canvas ? canvas : canvasGo);
  else
    engine::log::Info("AdLogicManager: no consent dialog is connected");
}

}  // namespace TesvoSDK
