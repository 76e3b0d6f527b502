// An ad network as the game's ad adapters see it: ad units of three formats that
// load with a request, say whether they can be shown, show, hide and are destroyed,
// and report what happens through a listener whose handlers run on the main loop.
//
// A network is looked up by name (AdNetwork::Get("first")). Until something installs
// a real service under that name, a DesktopAdNetwork stands in; it answers every load
// with "no fill", so the desktop game never shows an ad and nothing waits for one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::ads {

enum class AdFormat { banner, interstitial, rewarded };

enum class BannerPosition { top, bottom };

// One load request. `extras` carries network parameters (for example "npa" = "1"
// asks for non-personalised ads).
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// How a unit is created. Banners use `position` and `heightPoints` (0 = the network's
// adaptive size over the full screen width).
struct AdUnitOptions {
  BannerPosition position = BannerPosition::bottom;
  int heightPoints = 0;
};

// What a unit reports. Every handler is optional and runs on the main loop.
struct AdListener {
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailed;
  std::function<void()> onOpened;
  std::function<void(const std::string& error)> onOpenFailed;
  std::function<void()> onClosed;
  std::function<void()> onReward;    // the reward was granted (rewarded format)
  std::function<void()> onComplete;  // played to its end (rewarded format)
  std::function<void()> onImpression;
  std::function<void()> onClick;
  // Paid value in micro-units of `currency`.
  std::function<void(std::int64_t valueMicros, const std::string& currency)> onPaid;
};

class AdUnit {
 public:
  virtual ~AdUnit() = default;
  virtual AdFormat Format() const = 0;
  virtual const std::string& UnitId() const = 0;
  virtual void SetListener(AdListener listener) = 0;
  // Starts a load; the answer arrives later through onLoaded or onFailed.
  virtual void Load(const AdRequest& request) = 0;
  // Loaded, not yet shown, not destroyed.
  virtual bool CanShow() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // After Destroy the unit reports nothing more and IsValid() is false.
  virtual void Destroy() = 0;
  virtual bool IsValid() const = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::shared_ptr<AdUnit> CreateUnit(AdFormat format, const std::string& unitId,
                                             const AdUnitOptions& options = {}) = 0;
  virtual void AddTestDevice(const std::string& deviceId) = 0;
  // The network's published test unit of a format ("" when it has none).
  virtual std::string TestUnitId(AdFormat format) const = 0;

  // The network installed under `name`, or a desktop stand-in created for it.
  static AdNetwork& Get(std::string_view name);
  static void Install(std::string_view name, std::shared_ptr<AdNetwork> network);
  // Forgets every installed network (tests).
  static void ResetForTesting();
};

const char* ToString(AdFormat format);

}  // namespace engine::ads
