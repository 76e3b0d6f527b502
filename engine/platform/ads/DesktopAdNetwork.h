// The desktop stand-in of an ad network. It records what it was asked (units created,
// requests, shows, hides, test devices) and lets a test script the answers:
//
//   auto net = std::make_shared<engine::ads::DesktopAdNetwork>();
//   engine::ads::AdNetwork::Install("first", net);
//   net->SetFill(engine::ads::AdFormat::interstitial, true);  // loads now succeed
//   ... a frame later the unit's onLoaded runs ...
//   net->LastUnit(engine::ads::AdFormat::interstitial)->SimulateClosed();
//
// Load answers arrive one frame after the load on the engine's timing scheduler, as a
// real network's answers arrive later on the main loop. By default every load is
// answered "no fill". Show() on a loaded full-screen unit reports onOpened (and
// onImpression) one frame later; closing, rewards and payments are up to the test,
// unless the network was told how long its adverts play (SetPlaySeconds).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ads/AdNetwork.h"

namespace engine::ads {

// The answers a network's units share (they may outlive the network object).
struct DesktopAdScript {
  bool fill[3] = {false, false, false};
  // When above 0, a shown full-screen advert plays this long (real time), then grants
  // its reward (rewarded format) and closes by itself, as a player watching it would.
  double playSeconds = 0;
};

class DesktopAdUnit final : public AdUnit, public std::enable_shared_from_this<DesktopAdUnit> {
 public:
  DesktopAdUnit(std::shared_ptr<const DesktopAdScript> script, AdFormat format, std::string unitId,
                AdUnitOptions options);

  AdFormat Format() const override { return format_; }
  const std::string& UnitId() const override { return unitId_; }
  void SetListener(AdListener listener) override { listener_ = std::move(listener); }
  void Load(const AdRequest& request) override;
  bool CanShow() const override { return valid_ && loaded_; }
  void Show() override;
  void Hide() override;
  void Destroy() override;
  bool IsValid() const override { return valid_; }

  // ---- what it was asked ----
  const AdUnitOptions& Options() const { return options_; }
  int LoadCount() const { return loadCount_; }
  int ShowCount() const { return showCount_; }
  bool Visible() const { return visible_; }
  const AdRequest& LastRequest() const { return lastRequest_; }

  // ---- scripted notifications (run at once, as if the network delivered them now) ----
  void SimulateLoaded();
  void SimulateFailed(const std::string& error = "no fill");
  void SimulateOpened();
  void SimulateClosed();
  void SimulateReward();
  void SimulateComplete();
  void SimulateImpression();
  void SimulatePaid(std::int64_t valueMicros, const std::string& currency = "USD");

 private:
  void Later(std::function<void(DesktopAdUnit&)> step);

  std::shared_ptr<const DesktopAdScript> script_;
  AdFormat format_;
  std::string unitId_;
  AdUnitOptions options_;
  AdListener listener_;
  AdRequest lastRequest_;
  bool valid_ = true;
  bool loaded_ = false;
  bool visible_ = false;
  int loadCount_ = 0;
  int showCount_ = 0;
};

class DesktopAdNetwork final : public AdNetwork {
 public:
  std::shared_ptr<AdUnit> CreateUnit(AdFormat format, const std::string& unitId,
                                     const AdUnitOptions& options = {}) override;
  void AddTestDevice(const std::string& deviceId) override { testDevices_.push_back(deviceId); }
  std::string TestUnitId(AdFormat format) const override;

  // Whether loads of a format succeed from now on (false, "no fill", by default).
  void SetFill(AdFormat format, bool fill);
  bool Fill(AdFormat format) const;
  // See DesktopAdScript::playSeconds (0, the default: closing is up to the test).
  void SetPlaySeconds(double seconds) { script_->playSeconds = seconds; }

  const std::vector<std::shared_ptr<DesktopAdUnit>>& Units() const { return units_; }
  // The newest unit of a format, or null.
  std::shared_ptr<DesktopAdUnit> LastUnit(AdFormat format) const;
  int UnitCount(AdFormat format) const;
  int LoadCount(AdFormat format) const;
  const std::vector<std::string>& TestDevices() const { return testDevices_; }

 private:
  std::vector<std::shared_ptr<DesktopAdUnit>> units_;
  std::vector<std::string> testDevices_;
  std::shared_ptr<DesktopAdScript> script_ = std::make_shared<DesktopAdScript>();
};

}  // namespace engine::ads
