#include "game/sdk/ads/InterstitalController.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/services/ui/SdkDialog.h"

namespace game {

using TesvoSDK::AdBase;
using TesvoSDK::AdSdk;
using TesvoSDK::PubSub;

namespace {
void Info(const std::string& line) {
  engine::log::Info(line);
}

void BroadcastCancel() {
  try {
    PubSub::Broadcast(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT);
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("InterstitalController: cancel not delivered: ") + e.what());
  }
}

// After `seconds` of real time, asks the facade for the interstitial.
engine::Routine LoadingTimer(float seconds, int times) {
  co_await engine::WaitRealSeconds{seconds};
  Info("show smart interstitial");
  if (AdSdk* sdk = AdSdk::Instance()) sdk->ShowSmartInterstitial(times);
}

// After the safety timeout, ends a wait nothing has answered.
engine::Routine SafetyTimer() {
  co_await engine::WaitRealSeconds{InterstitalController::SAFETY_TIMEOUT};
  BroadcastCancel();
}

// The overlay layout names the plain SDK dialog as its component; it is registered
// here, where the one layout that needs it is made, unless someone already did.
void RegisterOverlayDialog() {
  using engine::ComponentRegistry;
  const char* type = InterstitalController::OVERLAY_DIALOG_TYPE;
  if (!ComponentRegistry::Find(type))
    ComponentRegistry::Add(type, &ComponentRegistry::AddWithFields<TesvoSDK::UIDialog>);
}

// The overlay's dialog under `parent`, hidden; null when the layout is missing (Init
// logs that requests run without an overlay) or has no SDK dialog (logged here).
TesvoSDK::UIDialog* MakeOverlay(engine::Node* parent) {
  const char* path = InterstitalController::OVERLAY_PREFAB;
  if (!engine::Resources::Exists(path)) return nullptr;
  RegisterOverlayDialog();
  engine::Node* n = engine::Layout::Instantiate(path, parent);
  if (!n) return nullptr;
  n->SetActive(false);
  auto* dialog = n->GetComponent<TesvoSDK::UIDialog>();
  if (!dialog) {
    engine::log::Warning(std::string("InterstitalController: ") + path + " has no SDK dialog; not used");
    engine::Node::Destroy(n);
  }
  return dialog;
}
}  // namespace

void InterstitalController::Init(engine::Node* parent) {
  if (isInited) return;
  isWaitingForAd = false;
  isInited = true;
  isFinished = false;
  if (!uiLoadingAds && parent) uiLoadingAds = MakeOverlay(parent);
  if (!uiLoadingAds && !showOverlay)
    Info("InterstitalController: no loading-ad overlay; requests run without one");
  PubSub::ListenOrLog(true, AdSdk::MESSAGE_ADSDK_EVENT, this, &InterstitalController::OnAdSdkEvent,
                      "InterstitalController");
  PubSub::ListenOrLog(true, AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, this, &InterstitalController::OnAdSdkCancel,
                      "InterstitalController");
}

void InterstitalController::OnDestroy() {
  if (!isInited) return;
  PubSub::ListenOrLog(false, AdSdk::MESSAGE_ADSDK_EVENT, this, &InterstitalController::OnAdSdkEvent,
                      "InterstitalController");
  PubSub::ListenOrLog(false, AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, this, &InterstitalController::OnAdSdkCancel,
                      "InterstitalController");
}

engine::Routine InterstitalController::WaitForInterstitial(std::function<void()> cb) {
  // Without the bus listeners nothing could end the wait; the start-up normally inits.
  if (!isInited) Init(nullptr);
  Info("start interstitial");
  engine::Timing::RunCoroutine(ShowInterstitial());
  while (!isFinished) co_await engine::WaitRealSeconds{FINISH_POLL};
  CloseOverlay();
  if (cb) cb();
}

engine::Routine InterstitalController::ShowInterstitial() {
  Info("request interstitial");
  isFinished = false;
  isWaitingForAd = true;
  AdSdk* sdk = AdSdk::Instance();
  const float duration = sdk ? sdk->GetAdLoadingDuration() : 1.0f;
  ++times;
  Info("request interstitial times " + std::to_string(times));
  if (!sdk || !sdk->CanShowInterstitial(times)) {
    BroadcastCancel();
    co_await engine::WaitFrame{};
    EndRequest();
    co_return;
  }
  Info("show interstitial duration " + std::to_string(duration));
  OpenOverlay();
  engine::RoutineId loading = 0;
  if (duration > 0)
    loading = engine::Timing::RunCoroutine(LoadingTimer(duration, times), SHOW_ADS_TAG);
  else
    sdk->ShowSmartInterstitial(times);
  const engine::RoutineId safety = engine::Timing::RunCoroutine(SafetyTimer(), CANCEL_ADS_TAG);
  while (isWaitingForAd) co_await engine::WaitFrame{};
  co_await engine::WaitFrame{};
  // Only this request's timers go: an overlapping request keeps its own safety timer.
  // A wait that ended before its loading time was up asks for no advert afterwards,
  // which would appear over a game already under way.
  engine::Timing::KillCoroutine(safety);
  if (loading) engine::Timing::KillCoroutine(loading);
  // Nor does an advert still waiting out the policy's random delay.
  if (AdSdk* facade = AdSdk::Instance()) facade->CancelDelayedInterstitial();
  EndRequest();
}

void InterstitalController::EndRequest() {
  isFinished = true;
  Info("interstitial request ended; the game goes on");
}

void InterstitalController::OnAdSdkEvent(AdBase* const& ad, const AdBase::AdEvent& adEvent) {
  (void)ad;
  if (adEvent == AdBase::AdEvent::ad_closed) {
    Info("AdSdk AdEvent ad_closed");
    CloseOverlay();
    isWaitingForAd = false;
    isFinished = true;
  } else if (adEvent == AdBase::AdEvent::ad_will_open) {
    Info("AdSdk AdEvent ad_will_open");
  }
}

void InterstitalController::OnAdSdkCancel() {
  CloseOverlay();
  isWaitingForAd = false;
  isFinished = true;
}

void InterstitalController::OnApplicationPause(bool paused) {
  if (!paused) isWaitingForAd = false;
}

void InterstitalController::OpenOverlay() {
  if (showOverlay)
    showOverlay(true);
  else if (TesvoSDK::UIDialog* overlay = uiLoadingAds.get(); overlay && !overlay->GetDialogActiveSelf())
    overlay->Show();
}

// Every way a request ends closes the overlay, often more than once (a refusal is
// broadcast twice): only a shown overlay is closed.
void InterstitalController::CloseOverlay() {
  if (showOverlay)
    showOverlay(false);
  else if (TesvoSDK::UIDialog* overlay = uiLoadingAds.get(); overlay && overlay->GetDialogActiveSelf())
    overlay->Close();
}

}  // namespace game
