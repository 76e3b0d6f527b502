// Self-promotion of the maker's other apps: a list document downloaded as data (never
// executed), its icons and pictures cached on disk by the SDK's downloader, and weighted
// picks of what to show as a main-screen icon, an interstitial picture or a quit-dialog
// picture.
//
//   SelfAd::Instance()->Init(confUrl, iconUrl, picUrl);   // "" takes the setting's address
//   if (SelfAd::Instance()->IsShowAd()) { auto ad = SelfAd::Instance()->GetAvaiableAd("quit", true); }
//
// The addresses are deployment settings (SelfAdSettings): with no asset host set, the
// default addresses are empty and nothing is requested. Self-promotion stays off until a
// list has arrived that says "show": "true".
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"

namespace TesvoSDK {

// Where the list, icons and pictures live: folder paths on the maker's asset host
// (ServiceSettings::assetHostUrl), read from the resource "TesvoSDKConfig/selfad".
struct SelfAdSettings {
  std::string confPath = "/remote_config/conf/normal.conf";
  std::string iconPath = "/remote_config/icon/";
  std::string picPath = "/remote_config/pic/";
  // Longest accepted list (entries beyond it are logged and skipped).
  int maxEntries = 64;

  // The full default addresses: "" while no asset host is set.
  std::string ConfUrl() const;
  std::string IconUrl() const;
  std::string PicUrl() const;

  static const SelfAdSettings& Current();
  static void Set(SelfAdSettings settings);
  // Reads the members present in the resource over the defaults; bad members are logged.
  static void ApplyResource(std::string_view path);
};

struct SelfAdIconData {
  std::string icon;     // picture name
  std::string iconUrl;  // download address; the local file path once loaded
  int priority = 1;
  std::string id;  // package identifier of the app it leads to, may be ""
  bool isLoaded = false;

  static constexpr const char* AD_ICON_DOWNLOAD_COMPLETED = "AD_ICON_DOWNLOAD_COMPLETED";
};

struct SelfAdUnitAsset {
  std::string assetName;
  std::string assetUrl;  // download address; the local file path once loaded
  int priority = 1;
  bool isLoaded = false;
};

// One promoted app.
struct SelfAdUnitData {
  std::vector<SelfAdUnitAsset> assetsPortrait;
  std::vector<SelfAdUnitAsset> assetsLandscape;  // stays empty: every picture is in assetsPortrait
  std::string url;
  int priority = 1;
  std::string id;
  std::string title;
  std::string desc;
  std::string reward;
  bool packageInstalled = false;  // true: the app counts as not available

  bool IsAvailable() const;
};

// What a dialog shows: the picture, its local file and the store address to open.
// (The facade's TesvoSDK::SelfAdUnit carries only a key; SelfAd::FindServed maps it back.)
struct SelfAdUnitDetail {
  std::string assetName;
  std::string url;      // store address with the tracking parameters
  std::string texture;  // local path of the picture
};

class SelfAd : public Singleton<SelfAd> {
 public:
  static constexpr const char* SELFAD_ICON_SHOW = "selfAdIconShow";

  std::vector<SelfAdIconData> selfAdIconList;
  std::vector<SelfAdUnitData> selfAdUnitList;
  bool inited = false;
  std::string mConfUrl;
  std::string mIconUrl;
  std::string mPicUrl;
  // Named in the store address's tracking parameters.
  std::string applicationId = "com.tesvo.solitaire";

  // Starts the download of the list; "" arguments take the settings' addresses. An
  // address that is not allowed (see IsAllowedServiceUrl) is logged and left empty.
  void Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl);
  // Reads a list document (what the download delivers). Public for tests and tools.
  void ParseList(const std::string& text);

  bool IsShowAd() const;
  // A weighted pick among loaded icons (see the .cpp); broadcasts "selfAdIconShow".
  std::optional<SelfAdIconData> GetRandomIcon(const std::string& appId, bool needAdUnit);
  std::optional<SelfAdUnitDetail> GetAvaiableAd(const std::string& adType, bool portrait);
  std::optional<SelfAdUnitDetail> GetAvaiableAd(const SelfAdIconData& iconData, bool portrait);
  std::vector<SelfAdUnitData> GetAvailableInstallAds() const { return selfAdUnitList; }

  // The facade names adverts by a key; these remember what each key showed.
  std::string Serve(const SelfAdUnitDetail& unit);
  std::optional<SelfAdUnitDetail> FindServed(const std::string& key) const;

  // The store address of a picked picture of an app.
  std::string StoreAddress(const SelfAdUnitData& app, const std::string& assetName,
                           const std::string& campaign) const;

 private:
  void AddIcon(const std::string& entry);
  void AddApp(const nlohmann::json& app);
  std::optional<SelfAdUnitDetail> PictureOf(const SelfAdUnitData& app, const std::string& campaign) const;
  const SelfAdUnitData* PickApp(const std::string& id) const;
  void FetchIcon(std::size_t index);
  void FetchPicture(std::size_t app, std::size_t asset);

  std::vector<std::pair<std::string, SelfAdUnitDetail>> served_;
  int servedCount_ = 0;
  int generation_ = 0;  // a new list makes older downloads' answers stale
};

// Percent-encoding of a URI data string (unreserved characters kept).
std::string EscapeDataString(std::string_view text);
// Splits "name[,weight[,id]]"; a missing or unreadable weight is 1 (the latter logged).
struct ListEntry {
  std::string name;
  int weight = 1;
  std::string id;
};
ListEntry ParseListEntry(std::string_view entry);
// A picture name is appended to a folder address: letters, digits, '.', '_', '-' only.
bool IsSafeAssetName(std::string_view name);

}  // namespace TesvoSDK
