// Developer aids: a panel that switches the ad test modes read at the next start, and
// a placeholder controller behind the main screen's developer ad button.
#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace TesvoSDK {

// Layout fields (child paths): "btnCommit", "btnClear", "tgForTest", "tgAdmobBidding",
// "inputHash" (a Text; the desktop has no text input, so it is set through SetHash).
class DevToolkit : public engine::Behaviour {
 public:
  static constexpr const char* TEST_AD_KEY = "testAd";
  static constexpr const char* TEST_BIDDING_KEY = "testAdmobBidding";
  static constexpr const char* TEST_HASH_KEY = "testDeviceHash";

  engine::Ref<engine::Button> btnCommit;
  engine::Ref<engine::Button> btnClear;
  engine::Ref<engine::Toggle> tgForTest;
  engine::Ref<engine::Toggle> tgAdmobBidding;
  engine::Ref<engine::Text> inputHash;

  // Stores the switches and the hash (when not empty) and hides the panel.
  void CommitData();
  // Deletes every key of the store and asks the engine to quit.
  void ClearCache();

 protected:
  void Awake() override;
};

// A game-side singleton, unlike the SDK's own managers.
class DevAdController : public ::Singleton<DevAdController> {
 public:
  bool showIcon = false;
  int iconCount = 21;

  void UpdateData();
  // "Tip-Button-NN" with NN drawn from 1 to iconCount.
  std::string GetIconName() const;
  void DevAdClick() {}

 protected:
  void Awake() override { UpdateData(); }
};

}  // namespace TesvoSDK
