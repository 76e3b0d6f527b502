// The install-reward board: one stored row per promoted app the player may install,
// kept under "AdRewardSave" and moved from "not installed" to "installed" when the app
// shows up in the installed-application list. Rows already rewarded never change.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/Callback.h"
#include "game/core/Json.h"
#include "game/core/Singleton.h"
#include "game/sdk/selfad/SelfAd.h"

namespace TesvoSDK {

struct AdRewardSave {
  static constexpr int APP_STATE_NOT_INTALL = 1;
  static constexpr int APP_STATE_INSTALLED = 2;
  static constexpr int APP_STATE_REWARED = 3;

  std::string appId;
  int state = APP_STATE_NOT_INTALL;
  std::string version = "1.0";
  std::string title;
  std::string desc;
  std::string url;
  std::string icon;  // local icon path
  std::string reward;

  RECORD_JSON_FIELDS(AdRewardSave, appId, state, version, title, desc, url, icon, reward)
};

class AdRewardBoard : public Singleton<AdRewardBoard> {
 public:
  static constexpr const char* SAVE_KEY = "AdRewardSave";

  std::optional<std::vector<AdRewardSave>> adRewardSave;
  bool inited = false;

  // Builds the rows from the promoted apps once the list has said "show".
  void InitAds();
  // Asks the installed-application list again and moves rows in state 1 to 2.
  void RefreshAllState();
  // Rows in state 1 or 2; empty unless both the board and SelfAd are initialised.
  std::vector<AdRewardSave> GetAdRewardList() const;
  void SetRewardGot(const std::string& appId);
  // Opens the row's store address (through the store links; only market:// or https://).
  void OpenMarket(const std::string& appId, const std::string& url);
  void Save();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Load();
  void UpdateInstalledStates();
  void OnIconDownloaded(const SelfAdIconData& icon);
  AdRewardSave NewRow(const SelfAdUnitData& app, const std::optional<SelfAdIconData>& icon) const;

  core::Callback<SelfAdIconData> iconHandler_;
  bool loadFailed_ = false;  // the stored text is kept as it is rather than overwritten
};

// Whether a store address may be handed to the platform to open.
bool IsOpenableStoreUrl(const std::string& url);

}  // namespace TesvoSDK
