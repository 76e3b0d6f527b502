/*
 * Turns a downloaded JSON list into icons and promoted apps, fetches their pictures and picks
 * among those that have loaded. Init resolves the addresses and requests the list, ParseList
 * rebuilds both lists from the answer, and each entry then starts its own fetch, which swaps its
 * address for a local path and marks it loaded. The picks read only loaded entries, so adverts
 * become available gradually after parsing. Download answers find their entry by index, and the
 * generation counter rejects those that belong to an earlier list. Served adverts are kept under
 * keys for a later lookup.
 */
#include "game/sdk/selfad/SelfAd.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/platform/Random.h"
#include "engine/resources/Resources.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/selfad/AdRewardBoard.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

SelfAdSettings& MutableSettings() {
  static SelfAdSettings settings;
  return settings;
}

// Host and path are joined as they stand: the path brings its own leading slash, and the folder
// paths also need a trailing one because file names are appended directly.
std::string OnAssetHost(const std::string& path) {
  const std::string& host = ServiceSettings::Current().assetHostUrl;
  return host.empty() ? std::string() : host + path;
}

// An address from outside (the ad policy) is used only when the SDK may fetch it.
std::string AllowedOrEmpty(const std::string& url, const char* what) {
  // An empty address passes through without a log line, since it only means that nothing is
  // configured.
  if (url.empty() || IsAllowedServiceUrl(url)) return url;
  TesvoUtils::Log(std::string("selfAd: the ") + what +
                  " address is not allowed; self-promotion stays off for it");
  return {};
}

std::string StringMember(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing weight counts as 1 and a negative one as 0, which keeps the app in the list but out of
// weighted picks.
int WeightMember(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end()) return 1;
  if (it->is_number_integer()) return std::max(0, it->get<int>());
  if (it->is_string()) return std::max(0, TesvoUtils::ParserInt(it->get<std::string>(), 1));
  TesvoUtils::Log(std::string("selfAd: \"") + key + "\" is not an integer; weight 1 is used");
  return 1;
}

// The weighted pick shared by icons, apps and pictures: running totals in list order,
// r in [0, total), the first item whose total exceeds r.
template <class T, class Weight>
const T* PickWeighted(const std::vector<const T*>& candidates, Weight weightOf) {
  // Weights 2, 0, 3 give totals 2, 2, 5: r = 0 or 1 takes the first item and r = 2, 3 or 4 the
  // third. A weight of 0 repeats the total before it and so can't be chosen.
  std::vector<std::pair<int, const T*>> totals;
  int total = 0;
  for (const T* c : candidates) {
    total += std::max(0, weightOf(*c));
    totals.emplace_back(total, c);
  }
  // Having only zero weights is treated like having no candidates, which also keeps an empty range
  // away from the random call.
  if (totals.empty() || total <= 0) return nullptr;
  const int r = engine::random::Range(0, total);
  for (const auto& [sum, item] : totals)
    if (sum > r) return item;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- settings

std::string SelfAdSettings::ConfUrl() const {
  return OnAssetHost(confPath);
}
std::string SelfAdSettings::IconUrl() const {
  return OnAssetHost(iconPath);
}
std::string SelfAdSettings::PicUrl() const {
  return OnAssetHost(picPath);
}

const SelfAdSettings& SelfAdSettings::Current() {
  return MutableSettings();
}

void SelfAdSettings::Set(SelfAdSettings settings) {
  // Assigns into the one static object, so references handed out by Current() see the new values.
  MutableSettings() = std::move(settings);
}

void SelfAdSettings::ApplyResource(std::string_view path) {
  const auto text = engine::Resources::LoadText(path);
  if (!text) return;
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // test below instead of throwing.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    TesvoUtils::Log("selfAd: the settings resource is not a JSON object; defaults kept");
    return;
  }
  // Changes are made on a copy and stored together at the end; a member that is absent or refused
  // keeps its current value.
  SelfAdSettings s = Current();
  auto readPath = [&](const char* key, std::string& into) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string() && !it->get<std::string>().empty() && it->get<std::string>()[0] == '/')
      into = it->get<std::string>();
    else
      TesvoUtils::Log(std::string("selfAd: setting \"") + key + "\" must be a path starting with '/'; kept");
  };
  readPath("conf_path", s.confPath);
  readPath("icon_path", s.iconPath);
  readPath("pic_path", s.picPath);
  if (const auto it = j.find("max_entries"); it != j.end()) {
    if (it->is_number_integer() && it->get<int>() > 0 && it->get<int>() <= 1000)
      s.maxEntries = it->get<int>();
    else
      TesvoUtils::Log("selfAd: setting \"max_entries\" must be 1..1000; kept");
  }
  Set(std::move(s));
}

// ---------------------------------------------------------------- list entries

ListEntry ParseListEntry(std::string_view entry) {
  // "a.png,5,com.x" gives name "a.png", weight 5 and id "com.x". The id takes everything after the
  // second comma, further commas included.
  ListEntry e;
  const std::size_t first = entry.find(',');
  e.name = std::string(entry.substr(0, first));
  if (first == std::string_view::npos) return e;
  const std::string_view rest = entry.substr(first + 1);
  const std::size_t second = rest.find(',');
  const std::string_view weight = rest.substr(0, second);
  int value = 0;
  const auto [end, ec] = std::from_chars(weight.data(), weight.data() + weight.size(), value);
  // The end check refuses partly numeric text such as "5x", and a space before the number fails
  // too. An empty weight, as in "a.png,,com.x", is logged and becomes 1 while the id is still
  // read.
  if (ec == std::errc() && end == weight.data() + weight.size() && value >= 0)
    e.weight = value;
  else
    TesvoUtils::Log("selfAd: entry '" + std::string(entry) + "' has no integer weight; weight 1 is used");
  if (second != std::string_view::npos) e.id = std::string(rest.substr(second + 1));
  return e;
}

// Without slashes or "..", a name appended to a folder address cannot point outside that folder.
// The cast matters because isalnum is undefined for negative char values.
bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// Works on bytes, so a multi-byte UTF-8 character becomes several escapes. For '=' (0x3D) the high
// half gives '3' and the low half 'D', hence "%3D".
std::string EscapeDataString(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// One loaded picture is enough, so an app can become available while its other pictures are still
// downloading.
bool SelfAdUnitData::IsAvailable() const {
  if (packageInstalled) return false;
  for (const SelfAdUnitAsset& a : assetsPortrait)
    if (a.isLoaded) return true;
  return false;
}

// ---------------------------------------------------------------- start-up and parsing

void SelfAd::Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl) {
  const SelfAdSettings& s = SelfAdSettings::Current();
  // The three addresses are checked separately. Only a missing list address stops the start-up;
  // without a picture or icon folder the entries are still listed but never load.
  mConfUrl = AllowedOrEmpty(confUrl.empty() ? s.ConfUrl() : confUrl, "list");
  mIconUrl = AllowedOrEmpty(iconUrl.empty() ? s.IconUrl() : iconUrl, "icon folder");
  mPicUrl = AllowedOrEmpty(picUrl.empty() ? s.PicUrl() : picUrl, "picture folder");
  TesvoUtils::Log("selfAd Init conf = " + mConfUrl + ", icon = " + mIconUrl + ", pic = " + mPicUrl);
  if (mConfUrl.empty()) {
    TesvoUtils::Log("selfAd: no list address is set; self-promotion stays off");
    return;
  }
  AssetDownloader* downloader = AssetDownloader::Instance();
  if (!downloader) return;
  // The instance is looked up again when the answer arrives, because the singleton may be gone by
  // then.
  downloader->DownloadContent(mConfUrl, 0, 3, [](const std::string& text) {
    if (SelfAd* self = SelfAd::Instance()) self->ParseList(text);
  });
}

void SelfAd::ParseList(const std::string& text) {
  // Empty or malformed text returns before anything is cleared, so a list read earlier stays in
  // use.
  if (text.empty()) return;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    TesvoUtils::Log("selfAd: the list is not a JSON object; self-promotion stays off");
    return;
  }
  // Must be raised before the entries below start their downloads, since each download remembers
  // the value it started with.
  ++generation_;
  selfAdIconList.clear();
  // A second list replaces the first rather than doubling its apps' weights.
  selfAdUnitList.clear();
  // Keys given out for the old list now find nothing. The key counter is not reset, so an old key
  // cannot match a new advert.
  served_.clear();
  const int maxEntries = SelfAdSettings::Current().maxEntries;
  TesvoUtils::GetAllPackages();
  if (const auto icons = doc.find("icon"); icons != doc.end() && icons->is_array()) {
    for (const auto& entry : *icons) {
      // Counts accepted icons only; entries skipped for a bad type or name don't use up the limit.
      if (static_cast<int>(selfAdIconList.size()) >= maxEntries) {
        TesvoUtils::Log("selfAd: too many icons; the rest are skipped");
        break;
      }
      if (entry.is_string())
        AddIcon(entry.get<std::string>());
      else
        TesvoUtils::Log("selfAd: an icon entry is not a string; skipped");
    }
  }
  if (const auto apps = doc.find("app"); apps != doc.end() && apps->is_array()) {
    for (const auto& app : *apps) {
      if (static_cast<int>(selfAdUnitList.size()) >= maxEntries) {
        TesvoUtils::Log("selfAd: too many apps; the rest are skipped");
        break;
      }
      if (app.is_object())
        AddApp(app);
      else
        TesvoUtils::Log("selfAd: an app entry is not an object; skipped");
    }
  }
  // Only the string "true" switches promotion on: a JSON boolean reads as an empty string and
  // leaves it off. The flag is set before the board is called, and a later list without it
  // switches promotion off again.
  inited = StringMember(doc, "show") == "true";
  if (AdRewardBoard* board = AdRewardBoard::Instance()) board->InitAds();
}

void SelfAd::AddIcon(const std::string& entry) {
  const ListEntry e = ParseListEntry(entry);
  if (!IsSafeAssetName(e.name)) {
    TesvoUtils::Log("selfAd: icon name '" + e.name + "' is not a plain file name; skipped");
    return;
  }
  SelfAdIconData icon;
  icon.icon = e.name;
  icon.priority = e.weight;
  icon.id = e.id;
  icon.iconUrl = mIconUrl.empty() ? std::string() : mIconUrl + e.name;
  selfAdIconList.push_back(std::move(icon));
  // The icon is fetched by position after it has been stored, because later insertions may move
  // the elements and leave a reference dangling.
  FetchIcon(selfAdIconList.size() - 1);
}

void SelfAd::AddApp(const nlohmann::json& app) {
  SelfAdUnitData data;
  data.url = StringMember(app, "url");
  data.priority = WeightMember(app, "priority");
  data.id = StringMember(app, "id");
  data.title = StringMember(app, "title");
  data.desc = StringMember(app, "desc");
  data.reward = StringMember(app, "reward");
  // An app already on the device is not promoted.
  data.packageInstalled = !data.id.empty() && TesvoUtils::IsPackageInstalled(data.id);
  // The orientation decides which list is read, but both kinds land in assetsPortrait, the only
  // list that availability and picks look at.
  const char* pictures = Config::AD_ORIENTATION == 1 ? "lanscape_pic" : "portrait_pic";
  if (const auto list = app.find(pictures); list != app.end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_string()) continue;
      const ListEntry e = ParseListEntry(entry.get<std::string>());
      if (!IsSafeAssetName(e.name)) {
        TesvoUtils::Log("selfAd: picture name '" + e.name + "' is not a plain file name; skipped");
        continue;
      }
      data.assetsPortrait.push_back(
          {e.name, mPicUrl.empty() ? std::string() : mPicUrl + e.name, e.weight, false});
    }
  }
  selfAdUnitList.push_back(std::move(data));
  // Fetching waits until the app is in the list, since FetchPicture and its answer reach each
  // picture through these two indexes.
  const std::size_t appIndex = selfAdUnitList.size() - 1;
  for (std::size_t i = 0; i < selfAdUnitList[appIndex].assetsPortrait.size(); ++i) FetchPicture(appIndex, i);
}

// A cached file is used at once; otherwise the answer replaces the address by the local
// path, unless a newer list has replaced this one meanwhile.
void SelfAd::FetchIcon(std::size_t index) {
  SelfAdIconData& icon = selfAdIconList[index];
  if (icon.iconUrl.empty()) return;
  if (const std::string cached = AssetDownloader::GetCachedAssetFilePath(icon.iconUrl); !cached.empty()) {
    // A cached icon is ready without AD_ICON_DOWNLOAD_COMPLETED being sent, so listeners must also
    // check isLoaded for icons that are already there.
    icon.iconUrl = cached;
    icon.isLoaded = true;
    return;
  }
  AssetDownloader* downloader = AssetDownloader::Instance();
  if (!downloader) return;
  const int generation = generation_;
  downloader->DownloadFile(icon.iconUrl, 0.2f, 1, [generation, index](const std::string& path) {
    SelfAd* self = SelfAd::Instance();
    // Within one generation the list only grows, so the index still means the same icon. After a
    // newer list it could name a different one, and the answer is dropped.
    if (!self || self->generation_ != generation || index >= self->selfAdIconList.size()) return;
    SelfAdIconData& loaded = self->selfAdIconList[index];
    loaded.iconUrl = path;
    loaded.isLoaded = true;
    // The icon is already marked loaded at this point, so a listener that throws costs the message
    // but not the icon.
    try {
      PubSub::Broadcast(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, loaded);
    } catch (const std::exception& e) {
      TesvoUtils::Log(std::string("selfAd: AD_ICON_DOWNLOAD_COMPLETED not delivered: ") + e.what());
    }
  });
}

// Follows the same steps as FetchIcon but sends no message; a finished picture is noticed the next
// time IsAvailable or a pick runs.
void SelfAd::FetchPicture(std::size_t app, std::size_t asset) {
  SelfAdUnitAsset& picture = selfAdUnitList[app].assetsPortrait[asset];
  if (picture.assetUrl.empty()) return;
  if (const std::string cached = AssetDownloader::GetCachedAssetFilePath(picture.assetUrl); !cached.empty()) {
    picture.assetUrl = cached;
    picture.isLoaded = true;
    return;
  }
  AssetDownloader* downloader = AssetDownloader::Instance();
  if (!downloader) return;
  const int generation = generation_;
  downloader->DownloadFile(picture.assetUrl, 2.5f, 1, [generation, app, asset](const std::string& path) {
    SelfAd* self = SelfAd::Instance();
    if (!self || self->generation_ != generation || app >= self->selfAdUnitList.size()) return;
    auto& assets = self->selfAdUnitList[app].assetsPortrait;
    if (asset >= assets.size()) return;
    assets[asset].assetUrl = path;
    assets[asset].isLoaded = true;
  });
}

// ---------------------------------------------------------------- picks

bool SelfAd::IsShowAd() const {
  // Both conditions are worked out in full before the result, so the log shows which one is
  // holding promotion back.
  bool iconReady = false;
  for (const SelfAdIconData& icon : selfAdIconList) iconReady = iconReady || icon.isLoaded;
  bool adReady = false;
  for (const SelfAdUnitData& app : selfAdUnitList) adReady = adReady || app.IsAvailable();
  TesvoUtils::Log("selfAd IsShowAd iconReady = " + std::string(iconReady ? "True" : "False") +
                  ", adReady = " + (adReady ? "True" : "False"));
  return inited && iconReady && adReady;
}

std::optional<SelfAdIconData> SelfAd::GetRandomIcon(const std::string& appId, bool needAdUnit) {
  std::vector<const SelfAdIconData*> candidates;
  for (const SelfAdIconData& icon : selfAdIconList) {
    if (!icon.isLoaded) continue;
    // With an appId given, icons that have no id are dropped as well.
    if (!appId.empty() && icon.id != appId) continue;
    // An icon without an id leads to no particular app, so it passes even when needAdUnit asks for
    // an available one.
    if (!icon.id.empty() && needAdUnit) {
      bool hasApp = false;
      for (const SelfAdUnitData& app : selfAdUnitList)
        hasApp = hasApp || (app.id == icon.id && app.IsAvailable());
      if (!hasApp) continue;
    }
    candidates.push_back(&icon);
  }
  const SelfAdIconData* pick = PickWeighted(candidates, [](const SelfAdIconData& i) { return i.priority; });
  if (!pick) return std::nullopt;
  // Copied before the broadcast, because the pick points into selfAdIconList and a listener might
  // replace that list.
  SelfAdIconData copy = *pick;
  try {
    PubSub::Broadcast(SELFAD_ICON_SHOW, copy);
  } catch (const std::exception& e) {
    TesvoUtils::Log(std::string("selfAd: selfAdIconShow not delivered: ") + e.what());
  }
  return copy;
}

// The result points into selfAdUnitList and is valid only until that list changes.
const SelfAdUnitData* SelfAd::PickApp(const std::string& id) const {
  std::vector<const SelfAdUnitData*> candidates;
  for (const SelfAdUnitData& app : selfAdUnitList) {
    if (!app.IsAvailable()) continue;
    if (!id.empty()) {
      // A given id returns the first available match and ignores its weight, so an app with weight
      // 0 can still be reached through its icon. If nothing matches, the candidates stay empty and
      // the result is null.
      if (app.id == id) return &app;
      continue;
    }
    candidates.push_back(&app);
  }
  return PickWeighted(candidates, [](const SelfAdUnitData& a) { return a.priority; });
}

std::optional<SelfAdUnitDetail> SelfAd::PictureOf(const SelfAdUnitData& app,
                                                  const std::string& campaign) const {
  std::vector<const SelfAdUnitAsset*> candidates;
  for (const SelfAdUnitAsset& a : app.assetsPortrait)
    if (a.isLoaded) candidates.push_back(&a);
  // The app was chosen first and its picture is drawn separately, so having many pictures does not
  // make an app more likely.
  const SelfAdUnitAsset* pick = PickWeighted(candidates, [](const SelfAdUnitAsset& a) { return a.priority; });
  if (!pick) return std::nullopt;
  return SelfAdUnitDetail{pick->assetName, StoreAddress(app, pick->assetName, campaign), pick->assetUrl};
}

// adType does not narrow the choice; it only ends up as the campaign text in the store address.
std::optional<SelfAdUnitDetail> SelfAd::GetAvaiableAd(const std::string& adType, bool /*portrait*/) {
  const SelfAdUnitData* app = PickApp("");
  return app ? PictureOf(*app, adType) : std::nullopt;
}

std::optional<SelfAdUnitDetail> SelfAd::GetAvaiableAd(const SelfAdIconData& iconData, bool /*portrait*/) {
  // An icon with an empty id gets a weighted pick from all available apps.
  const SelfAdUnitData* app = PickApp(iconData.id);
  return app ? PictureOf(*app, iconData.icon) : std::nullopt;
}

std::string SelfAd::StoreAddress(const SelfAdUnitData& app, const std::string& assetName,
                                 const std::string& campaign) const {
  // Joined with '&', so app.url must already contain a query. The inner text is encoded as a whole
  // to remain one parameter: source "com.a", picture "p.png" and campaign "quit" give
  // "utm_source%3Dcom.a%26utm_campaign%3Dp.png%2Cquit".
  return app.url + "&referrer=" +
         EscapeDataString("utm_source=" + applicationId + "&utm_campaign=" + assetName + "," + campaign);
}

std::string SelfAd::Serve(const SelfAdUnitDetail& unit) {
  // The first key is "selfad-1". Storing "selfad-17" without a new list in between pushes
  // "selfad-1" out, and looking it up then finds nothing.
  const std::string key = "selfad-" + std::to_string(++servedCount_);
  served_.emplace_back(key, unit);
  // Only the latest few adverts can still be on screen.
  if (served_.size() > 16) served_.erase(served_.begin());
  return key;
}

// Returns a copy, so a dialog can keep the details after the entry has been dropped.
std::optional<SelfAdUnitDetail> SelfAd::FindServed(const std::string& key) const {
  for (const auto& [k, unit] : served_)
    if (k == key) return unit;
  return std::nullopt;
}

}  // namespace TesvoSDK
