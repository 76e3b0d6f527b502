// The self-promotion adapter, provider "own": interstitials of the maker's own games,
// shown in an SDK dialog. The self-promotion manager and its dialog are reached
// through the hooks below; until they are connected there is never an ad to show.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/core/Callback.h"
#include "game/sdk/ads/AdBase.h"

namespace TesvoSDK {

// One self-promotion advert, as the self-promotion manager names it.
struct SelfAdUnit {
  std::string id;
};

// What the adapter and the facade ask of the self-promotion manager and its dialogs.
struct SelfAdHooks {
  // Starts the manager with the list, icon folder and picture folder addresses.
  std::function<void(const std::string& conf, const std::string& iconUrl, const std::string& picUrl)> init;
  // An advert for a placement ("interstitial", "quit", an icon's) and orientation.
  std::function<std::optional<SelfAdUnit>(const std::string& placement, bool portrait)> getAvailableAd;
  // Opens the interstitial dialog "UIAdsWindow" under `canvas` with the advert.
  std::function<void(engine::Node* canvas, const SelfAdUnit& adUnit)> openAdsWindow;

  static SelfAdHooks& Current();
  static void Reset();
};

class SelfAdWrapper : public AdBase {
 public:
  static constexpr const char* SELFAD_CLOSED = "SELFAD_CLOSED";

  engine::Node* canvasGo = nullptr;
  bool uiInterstitialCreated = false;

  ~SelfAdWrapper() override;

  std::string ToString() const override { return "own"; }
  void ChangeParent(engine::Node* go) override;
  void Init(engine::Node* go, std::shared_ptr<AdConfig> conf, bool gdprState,
            EventCallback callback) override;
  bool IsInterstitalLoaded() override;
  void ShowInterstitial() override;
  void ShowInterstitial(const std::optional<SelfAdUnit>& adUnit);

 private:
  void OnSelfAdClosed() { SafeCallback(AdEvent::ad_closed); }
  core::Callback<> closedHandler_;
};

}  // namespace TesvoSDK
