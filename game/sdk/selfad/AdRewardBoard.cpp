/*
 * Keeps a saved list of promoted apps, with a state per app that decides whether its reward is
 * still on offer. Awake restores the list and refreshes the install states; InitAds later merges
 * in the apps offered by the self-promotion manager, and must succeed before GetAdRewardList
 * returns rows. Changes to the list are written back through Save, which does nothing while there
 * is no list or after a failed load.
 */
#include "game/sdk/selfad/AdRewardBoard.h"

#include <nlohmann/json.hpp>

#include "engine/platform/services/StoreLinks.h"
#include "game/core/GameSaveData.h"
#include "game/core/PubSub.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {

bool IsOpenableStoreUrl(const std::string& url) {
  return url.rfind("market://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void AdRewardBoard::Awake() {
  // The package list has to be filled before UpdateInstalledStates consults it; a list already
  // fetched is reused.
  if (TesvoUtils::allInstalledPackages.empty()) TesvoUtils::GetAllPackages();
  Load();
  UpdateInstalledStates();
  Save();
  try {
    iconHandler_ = PubSub::AddListener(
        SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED,
        core::Callback<SelfAdIconData>([this](const SelfAdIconData& icon) { OnIconDownloaded(icon); }));
  } catch (const std::exception& e) {
    TesvoUtils::Log(std::string("AdRewardBoard cannot listen to icon downloads: ") + e.what());
  }
}

void AdRewardBoard::OnDestroy() {
  // The handler is null when Awake could not register it. Otherwise it captures `this` and must
  // not outlive the board.
  if (iconHandler_) PubSub::RemoveListener(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, iconHandler_);
}

// A stored text that is not a list of rows is left in the store untouched (the list
// stays null and nothing is saved over it) so a later version can still read it.
void AdRewardBoard::Load() {
  const std::string text = GameSaveData::GetData(SAVE_KEY);
  // Nothing stored is not a failure: the list stays null and InitAds may create it.
  if (text.empty()) return;
  try {
    adRewardSave = nlohmann::json::parse(text).get<std::vector<AdRewardSave>>();
  } catch (const std::exception& e) {
    TesvoUtils::Log(std::string("AdRewardBoard load data exp: ") + e.what());
    adRewardSave.reset();
    // Blocks both Save and InitAds from here on, which is what protects the unreadable text from
    // being overwritten.
    loadFailed_ = true;
  }
}

// Only "not installed" rows move; installed and rewarded rows keep their state.
void AdRewardBoard::UpdateInstalledStates() {
  if (!adRewardSave) return;
  for (AdRewardSave& row : *adRewardSave)
    if (row.state == AdRewardSave::APP_STATE_NOT_INTALL && TesvoUtils::IsPackageInstalled(row.appId))
      row.state = AdRewardSave::APP_STATE_INSTALLED;
}

void AdRewardBoard::OnIconDownloaded(const SelfAdIconData& icon) {
  if (!adRewardSave || icon.id.empty()) return;
  for (AdRewardSave& row : *adRewardSave)
    if (row.appId == icon.id) row.icon = icon.iconUrl;
  Save();
}

// Builds the row for an app not yet on the board. Its state comes from the current package list,
// so an app the player already has starts as installed.
AdRewardSave AdRewardBoard::NewRow(const SelfAdUnitData& app,
                                   const std::optional<SelfAdIconData>& icon) const {
  AdRewardSave row;
  row.appId = app.id;
  row.reward = app.reward;
  row.title = app.title;
  row.desc = app.desc;
  row.state = TesvoUtils::IsPackageInstalled(app.id) ? AdRewardSave::APP_STATE_INSTALLED
                                                     : AdRewardSave::APP_STATE_NOT_INTALL;
  row.version = "1.0";
  const SelfAd* selfAd = SelfAd::Instance();
  row.url =
      app.url + "&utm_source=" + (selfAd ? selfAd->applicationId : std::string()) + "&utm_campaign=more";
  row.icon = icon ? icon->iconUrl : std::string();
  return row;
}

// Can run again: known apps get a fresh icon and keep their state, so a reward already collected
// is not offered twice. Until the manager is initialised it returns without setting `inited`.
void AdRewardBoard::InitAds() {
  SelfAd* selfAd = SelfAd::Instance();
  if (!selfAd || !selfAd->inited) return;
  if (loadFailed_) {
    TesvoUtils::Log("AdRewardBoard: the stored rows are unreadable; the board is not rebuilt over them");
    return;
  }
  // Taken once before the loop, because the first push would otherwise make the list look filled.
  // Offers A, B on an empty board are stored as A, B; offers B, C on a board holding A end as C,
  // B, A, newest in front.
  const bool wasEmpty = !adRewardSave.has_value() || adRewardSave->empty();
  if (!adRewardSave) adRewardSave.emplace();
  for (const SelfAdUnitData& app : selfAd->GetAvailableInstallAds()) {
    const std::optional<SelfAdIconData> icon = selfAd->GetRandomIcon(app.id, false);
    if (wasEmpty) {
      adRewardSave->push_back(NewRow(app, icon));
      continue;
    }
    auto row = std::find_if(adRewardSave->begin(), adRewardSave->end(),
                            [&](const AdRewardSave& r) { return r.appId == app.id; });
    if (row != adRewardSave->end())
      row->icon = icon ? icon->iconUrl : std::string();
    else
      adRewardSave->insert(adRewardSave->begin(), NewRow(app, icon));
  }
  Save();
  inited = true;
}

void AdRewardBoard::RefreshAllState() {
  // Fetches the packages again, unlike Awake, so that an app installed since the last fetch is
  // noticed.
  TesvoUtils::GetAllPackages();
  UpdateInstalledStates();
  Save();
}

std::vector<AdRewardSave> AdRewardBoard::GetAdRewardList() const {
  std::vector<AdRewardSave> rows;
  const SelfAd* selfAd = SelfAd::Instance();
  // Callers get an empty list, not an error, until both the board and the manager are ready.
  if (!inited || !selfAd || !selfAd->inited || !adRewardSave) return rows;
  // Rewarded rows are left out of the returned copy but remain stored, which is how InitAds
  // recognises them later.
  for (const AdRewardSave& row : *adRewardSave)
    if (row.state == AdRewardSave::APP_STATE_NOT_INTALL || row.state == AdRewardSave::APP_STATE_INSTALLED)
      rows.push_back(row);
  return rows;
}

void AdRewardBoard::SetRewardGot(const std::string& appId) {
  if (!adRewardSave) return;
  // The rewarded state is final here, since UpdateInstalledStates moves no row out of it. An
  // unknown id changes nothing.
  for (AdRewardSave& row : *adRewardSave)
    if (row.appId == appId) row.state = AdRewardSave::APP_STATE_REWARED;
  Save();
}

void AdRewardBoard::OpenMarket(const std::string& appId, const std::string& url) {
  if (!IsOpenableStoreUrl(url)) {
    TesvoUtils::Log("AdRewardBoard: the store address of " + appId +
                    " is not a store or https address; not opened");
    return;
  }
  engine::platform::services::StoreLinks::Current().Open(url);
}

void AdRewardBoard::Save() {
  if (!adRewardSave || loadFailed_) return;
  GameSaveData::Save(SAVE_KEY, *adRewardSave);
}

}  // namespace TesvoSDK
