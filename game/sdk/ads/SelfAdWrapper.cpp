/*
 * Adapts the self-promotion hooks to the common ad adapter interface. Init passes the addresses
 * from the "own" options to the manager hook and starts listening for the dialog's close message.
 * Showing an advert reports ad_will_open and opens the dialog; the later SELFAD_CLOSED message
 * becomes ad_closed. The hooks are one process-wide set, looked up at every use, so they can be
 * connected after the adapter exists.
 */
#include "game/sdk/ads/SelfAdWrapper.h"

#include "game/core/PubSub.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

SelfAdHooks& SelfAdHooks::Current() {
  static SelfAdHooks hooks;
  return hooks;
}

// Assigns in place, so references obtained from Current() stay valid and see the emptied hooks.
void SelfAdHooks::Reset() {
  Current() = SelfAdHooks{};
}

SelfAdWrapper::~SelfAdWrapper() {
  // The handler captures `this`, so it must leave the bus before the object goes.
  if (closedHandler_) PubSub::RemoveListener(SELFAD_CLOSED, closedHandler_);
}

void SelfAdWrapper::ChangeParent(engine::Node* go) {
  AdBase::ChangeParent(go);
  canvasGo = go;
}

void SelfAdWrapper::Init(engine::Node* go, std::shared_ptr<AdConfig> conf, bool gdprState,
                         EventCallback callback) {
  // A repeated Init keeps the first listener; a second one would report every close twice.
  if (!closedHandler_) {
    try {
      closedHandler_ = PubSub::AddListener(SELFAD_CLOSED, [this] { OnSelfAdClosed(); });
    } catch (const std::exception& e) {
      AdWarning(std::string("SelfAdWrapper cannot listen to SELFAD_CLOSED: ") + e.what());
    }
  }
  AdBase::Init(go, conf, gdprState, std::move(callback));
  const AdConfig::Options own = conf ? conf->GetOwnOpts() : AdConfig::Options{};
  const std::string confUrl = AdConfig::LastString(own, "conf");
  const std::string iconUrl = AdConfig::LastString(own, "icon_url");
  const std::string picUrl = AdConfig::LastString(own, "pic_url");
  AdLog("SelfAdWrapper conf = " + confUrl + ", icon_url = " + iconUrl + ", pic_url = " + picUrl);
  canvasGo = go;
  if (auto& init = SelfAdHooks::Current().init)
    init(confUrl, iconUrl, picUrl);
  else
    AdLog("SelfAdWrapper: no self-promotion manager connected; no self-promotion ads");
}

bool SelfAdWrapper::IsInterstitalLoaded() {
  auto& get = SelfAdHooks::Current().getAvailableAd;
  return get && get("interstitial", false).has_value();
}

void SelfAdWrapper::ShowInterstitial() {
  auto& get = SelfAdHooks::Current().getAvailableAd;
  ShowInterstitial(get ? get("interstitial", false) : std::nullopt);
}

void SelfAdWrapper::ShowInterstitial(const std::optional<SelfAdUnit>& adUnit) {
  uiInterstitialCreated = true;
  if (!adUnit) return;
  auto& open = SelfAdHooks::Current().openAdsWindow;
  if (!open) {
    AdLog("SelfAdWrapper: no UIAdsWindow connected; the advert is not shown");
    SafeCallback(AdEvent::ad_closed);  // so nothing waits for an advert that never opens
    return;
  }
  // Reported before opening, so listeners hear of the opening before any close the dialog may
  // cause.
  SafeCallback(AdEvent::ad_will_open);
  open(canvasGo, *adUnit);
}

}  // namespace TesvoSDK
