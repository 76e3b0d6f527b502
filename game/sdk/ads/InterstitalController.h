// The interstitial gate of the game's break points: every new deal and every restart
// makes one request. A request is counted, asks the ad facade whether this one may show
// an ad, covers the table with the loading-ad overlay for the configured time, asks
// for the interstitial and ends when the ad closes, when the facade refuses, when the
// application comes back to the foreground or after five seconds, whichever is first.
// The game never waits for it: it starts the request and deals underneath the overlay.
//
//   engine::Timing::RunCoroutine(game::InterstitalController::Instance()->WaitForInterstitial(nullptr));
#pragma once

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"
#include "game/sdk/ads/AdBase.h"

namespace TesvoSDK {
class UIDialog;
}

namespace game {

class InterstitalController : public Singleton<InterstitalController> {
 public:
  static constexpr const char* CANCEL_ADS_TAG = "cancel_ads";
  static constexpr const char* SHOW_ADS_TAG = "show_ads";
  static constexpr const char* OVERLAY_PREFAB = "Prefabs/UILoadingAds";
  // The longest a request waits for an advert to open and close, in seconds.
  static constexpr float SAFETY_TIMEOUT = 5;
  static constexpr float FINISH_POLL = 0.1f;

  // The component type of the overlay layout's SDK dialog.
  static constexpr const char* OVERLAY_DIALOG_TYPE = "TesvoSDK.UIDialog";

  int times = 0;
  // The loading-ad overlay: the SDK dialog of OVERLAY_PREFAB, made by Init.
  engine::Ref<TesvoSDK::UIDialog> uiLoadingAds;
  bool isWaitingForAd = false;
  bool isInited = false;
  static inline bool isFinished = false;

  // Shows or hides the loading-ad overlay. Unset: the dialog made from OVERLAY_PREFAB
  // is shown and closed (nothing when there is none).
  std::function<void(bool show)> showOverlay;

  // Once: the overlay under `parent` (hidden until a request shows it) and the SDK bus
  // listeners.
  void Init(engine::Node* parent);
  // One request, then `cb` (may be null). Run it on a scheduler; it never blocks.
  engine::Routine WaitForInterstitial(std::function<void()> cb);

 protected:
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  engine::Routine ShowInterstitial();
  void OnAdSdkEvent(TesvoSDK::AdBase* const& ad, const TesvoSDK::AdBase::AdEvent& adEvent);
  void OnAdSdkCancel();
  void OpenOverlay();
  void CloseOverlay();
  void EndRequest();
};

}  // namespace game
