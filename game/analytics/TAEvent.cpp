/*
 * Sends named events and user properties to the product-analytics service and drops names that a
 * downloaded allow-list does not hold. Init() settles the player's identity, then looks for the
 * list; the answers arrive later through callbacks that fill `eventConfig` and raise `isReady`.
 * Those two shared values decide in IsEventEnabled() whether a name passes. The game events build
 * their properties and go through SendEvent() or SendUserProps(), where the check is made, so one
 * game report can lose its event and keep its user properties, or the reverse.
 */
#include "game/analytics/TAEvent.h"

#include <cctype>
#include <utility>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Digest.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/core/Format.h"
#include "game/core/GameSaveData.h"
#include "game/core/Utils.h"

namespace TesvoGame {

namespace ea = engine::analytics;

namespace {

// Property names whose values identify the device or the player: logged as tags only.
bool IsIdentifierKey(const std::string& key) {
  return key == "device_id" || key == "account_id" || key == "distinct_id";
}

// Writes each property to the debug log. Values under an identifier key are replaced by their
// LogTag(), the others are written in full, so a new key that identifies somebody has to be added
// to IsIdentifierKey().
void LogProperties(const TAEvent::Properties& prop) {
  for (const ea::Property& p : prop) {
    const std::string text = ea::ValueText(p.value);
    engine::log::Debug(core::Format("TAEvent property {0} = {1}", p.key,
                                    IsIdentifierKey(p.key) ? TAEvent::LogTag(text) : text));
  }
}

// SET leaves the switch and shares the final return with a value outside the enum, so an
// unexpected type ends as a plain Set. With no default case, compilers that check enum switches
// can warn when a new type is not handled.
ea::ProductAnalytics::UserOp UserOpOf(TAEventType type) {
  switch (type) {
    case TAEventType::ONCE:
      return ea::ProductAnalytics::UserOp::SetOnce;
    case TAEventType::ADD:
      return ea::ProductAnalytics::UserOp::Add;
    case TAEventType::SET:
      break;
  }
  return ea::ProductAnalytics::UserOp::Set;
}

// The same three types mean something else for events than for user properties: ADD becomes
// Updatable here but Add in UserOpOf(), and SET becomes Overwritable rather than Set.
ea::ProductAnalytics::EventKind EventKindOf(TAEventType type) {
  switch (type) {
    case TAEventType::ONCE:
      return ea::ProductAnalytics::EventKind::First;
    case TAEventType::ADD:
      return ea::ProductAnalytics::EventKind::Updatable;
    case TAEventType::SET:
      break;
  }
  return ea::ProductAnalytics::EventKind::Overwritable;
}

// Calls itself with one retry fewer after a failed request. With kDownloadRetries = 3 the counter
// runs 3, 2, 1, 0, so four requests may go out before `done` gets false. Each path through the
// callback either starts the next request or calls `done`, not both.
void WebDownload(const std::string& url, TAEvent::DownloadDone done, int retriesLeft) {
  engine::net::WebRequestOptions options;
  options.maxBytes = TAEvent::kMaxDownloadBytes;
  engine::net::WebRequests::Get(
      url,
      [url, done = std::move(done), retriesLeft](const engine::net::WebResponse& r) {
        if (r.ok()) {
          done(true, r.body);
        } else if (r.overLimit) {
          // Not retried: the same answer would come again.
          engine::log::Warning("TAEvent download refused: " + r.error);
          done(false, "");
        } else if (retriesLeft > 0) {
          // The lambda is not mutable, so its captured `done` is const and is copied into the next
          // attempt.
          WebDownload(url, done, retriesLeft - 1);
        } else {
          engine::log::Warning("TAEvent download failed: " + r.error);
          done(false, "");
        }
      },
      options);
}

// An empty function here means that DownloadText() falls back to WebDownload(). The static inside
// the function is built on first use, so it does not depend on the order in which globals are
// initialised.
TAEvent::Downloader& DownloaderInUse() {
  static TAEvent::Downloader downloader;
  return downloader;
}

// Cuts white space from both ends: " 1.2\n" gives begin 1 and end 4, so "1.2"; a text of blanks
// gives "". The cast to unsigned char is needed because std::isspace is undefined for negative
// char values.
std::string Trimmed(const std::string& text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

engine::DateTime LocalNow() {
  return engine::Clock::Current().LocalNow();
}

}  // namespace

// Passing nullptr empties the stored function and so brings the web download back.
void TAEvent::SetDownloader(Downloader downloader) {
  DownloaderInUse() = std::move(downloader);
}

void TAEvent::DownloadText(const std::string& url, DownloadDone done) {
  if (DownloaderInUse())
    DownloaderInUse()(url, std::move(done));
  else
    WebDownload(url, std::move(done), kDownloadRetries);
}

// ---- start-up ----

void TAEvent::Init() {
  // SetUserId() comes first: its "new_device" event leaves while `isReady` is still false at
  // process start, so a saved list cannot drop it.
  SetUserId();
  LoadEventConfig(false);
  ea::Product().EnableAutoTrack();
}

// Uses the device id as the account on both services. The distinct id is read after Login(), and
// the attribution service gets it together with the customer id before StartEvent(), so both are
// in place when it starts.
void TAEvent::SetUserId() {
  ea::ProductAnalytics& product = ea::Product();
  product.CalibrateTimeWithNtp(ntpServer);
  const std::string account = product.DeviceId();
  product.Login(account);
  ea::Attribution& attribution = ea::AttributionService();
  attribution.SetAdditionalData({{"ta_distinct_id", product.DistinctId()}});
  attribution.SetCustomerUserId(account);
  attribution.StartEvent();
  SendDevdiceOnceEvent("new_device", {{"device_id", account}, {"first_sdk_ready", std::int64_t{1}}});
  engine::log::Info(core::Format("TAEvent uuid = {0}", LogTag(account)));
}

// A saved domain wins over the built-in setting. The text is returned unchecked; LoadEventConfig()
// passes it through IsValidHost() before it goes into an address.
std::string TAEvent::Host() {
  const std::string saved = core::LoadText(kDomainSaveKey);
  return saved.empty() ? defaultDomain : saved;
}

void TAEvent::LoadEventConfig(bool isUpdate) {
  // Loading the saved list does not yet put it to use: IsEventEnabled() ignores it until `isReady`
  // is set, which takes a matching version text or a freshly read list.
  eventConfig = GameSaveData::Load<TAEventConfig>(kConfigSaveKey);
  const std::string host = Host();
  if (!IsValidHost(host)) {
    // No usable asset host: the list stays open, as after a failed download.
    engine::log::Info("TAEvent: no valid asset host; every event stays allowed");
    return;
  }
  // With nothing saved there is no version to compare, and an update asks for the list anyway, so
  // both skip the version request.
  if (!eventConfig || isUpdate) {
    DownloadConfig(host);
    return;
  }
  // `host` is captured by value because the answer arrives after this method has returned.
  DownloadText(core::Format(versionUrlFormat, host), [host](bool ok, const std::string& answer) {
    // `isReady` keeps its value, so at start-up a failed version request leaves the saved list
    // unused and each name allowed.
    if (!ok) return;
    // A version file usually ends with a line break; it is not part of the version.
    const std::string text = Trimmed(answer);
    engine::log::Info("TAEvent CDN version = " + text.substr(0, 64));
    // The downloaded text is compared with the `version` field inside the saved list. The two must
    // be published with the same text, or the list is fetched again at each start. `eventConfig`
    // is tested again because it may have been reset while the request was under way.
    if (!eventConfig || text != eventConfig->version)
      DownloadConfig(host);
    else
      isReady = true;
  });
}

void TAEvent::DownloadConfig(const std::string& host) {
  DownloadText(core::Format(keysUrlFormat, host), [](bool ok, const std::string& text) {
    if (ok) ReadConfigText(text);
  });
}

// Takes over a downloaded list in one go: a text that does not parse leaves the previous
// `eventConfig` and `isReady` as they were. A good one is saved too, so the next start can make do
// with the short version request.
void TAEvent::ReadConfigText(const std::string& text) {
  engine::log::Info(core::Format("TAEvent CDN config = {0} bytes", text.size()));
  std::optional<TAEventConfig> config = core::FromJsonText<TAEventConfig>(text, "TAEvent allow-list");
  if (!config) return;  // a bad list leaves every name allowed
  eventConfig = std::move(config);
  GameSaveData::Save(kConfigSaveKey, *eventConfig);
  isReady = true;
}

// Names must match exactly, including case. Once `isReady` is set, a list with no keys blocks each
// name, which differs from having no list at all.
bool TAEvent::IsEventEnabled(const std::string& key) {
  if (!isReady || !eventConfig) return true;
  for (const std::string& k : eventConfig->keys)
    if (k == key) return true;
  return false;
}

// ---- senders ----

void TAEvent::SendUserProps(TAEventType type, const std::string& key, const PropertyValue& val,
                            const std::string&) {
  // User property names are looked up in the same list as event names, so a counter such as
  // "game_win_times" needs its own entry there.
  if (!IsEventEnabled(key)) return;
  engine::log::Debug(core::Format("TAEvent SendUserProps type = {0}; key = {1}; value = {2}",
                                  static_cast<int>(type), key, engine::log::Value(ea::ValueText(val))));
  ea::Product().UserProperties(UserOpOf(type), {{key, val}});
}

void TAEvent::SendSimpleEvent(const std::string& key, const std::string&) {
  if (!IsEventEnabled(key)) return;
  engine::log::Debug(core::Format("TAEvent SendSimpleEvent eventName = {0};", key));
  ea::Product().Track(ea::ProductAnalytics::EventKind::Normal, key, {});
}

void TAEvent::SendEvent(const std::string& key, const Properties& prop, const std::string&) {
  if (!IsEventEnabled(key)) return;
  engine::log::Debug(core::Format("TAEvent SendEvent eventName = {0};", key));
  LogProperties(prop);
  ea::Product().Track(ea::ProductAnalytics::EventKind::Normal, key, prop);
}

// Like SendEvent(), but the type picks the event kind through EventKindOf(); ONCE, for example, is
// tracked as First.
void TAEvent::SendGlobalEvent(TAEventType type, const std::string& key, const Properties& prop,
                              const std::string&) {
  if (!IsEventEnabled(key)) return;
  engine::log::Debug(
      core::Format("TAEvent SendGlobalEvent type = {0}; eventName = {1};", static_cast<int>(type), key));
  LogProperties(prop);
  ea::Product().Track(EventKindOf(type), key, prop);
}

void TAEvent::SendDevdiceOnceEvent(const std::string& key, const Properties& prop, const std::string& appId) {
  SendGlobalEvent(TAEventType::ONCE, key, prop, appId);
}

// ---- game events ----

TAEvent::Properties TAEvent::GameProps(const GameReport& r, bool finished) {
  Properties p{{"start_type", r.startType}, {"game_id", r.gameId}};
  // A starting game has no results yet, so it returns early with the replay flag and without the
  // counters. Finished games carry the counters instead and leave out "is_game_replay".
  if (!finished) {
    p.Set("play_times", r.playTimes);
    p.Set("is_game_replay", PropertyValue(r.isReplay));
    p.Set("draw_3", PropertyValue(r.draw3));
    return p;
  }
  p.Set("draw_3", PropertyValue(r.draw3));
  p.Set("wand_used", r.wandUsed);
  p.Set("undo_used", r.undoUsed);
  p.Set("hints_used", r.hintsUsed);
  p.Set("move", r.move);
  p.Set("duration", r.duration);
  p.Set("play_times", r.playTimes);
  p.Set("dead_times", r.deadTimes);
  return p;
}

void TAEvent::SendGameStart(const GameReport& r) {
  SendEvent("game_start", GameProps(r, false));
  SendUserProps(TAEventType::ADD, "game_start_times", std::int64_t{1});
  // `startType` is a std::string, so this compares the text and not the pointer of the constant.
  if (r.startType == START_DAILY) SendUserProps(TAEventType::ADD, "daily_start_times", std::int64_t{1});
  if (r.isReplay) SendUserProps(TAEventType::ADD, "game_replay_times", std::int64_t{1});
}

void TAEvent::SendGameWin(const GameReport& r) {
  SendEvent("game_win", GameProps(r, true));
  SendUserProps(TAEventType::ADD, "game_win_times", std::int64_t{1});
  if (r.startType == START_DAILY) SendUserProps(TAEventType::ADD, "daily_win_times", std::int64_t{1});
}

void TAEvent::SendGameFail(const GameReport& r) {
  // The face-down count is added here and for unfinished games, but not for wins.
  Properties p = GameProps(r, true);
  p.Set("unsolve_cards", r.unsolveCards);
  SendEvent("game_fail", p);
}

void TAEvent::SendGameUnfinished(const GameReport& r) {
  // Seven columns are dealt 1 to 7 cards with the last one turned up, which leaves 0+1+2+3+4+5+6 =
  // 21 face down.
  if (r.unsolveCards == 21) return;  // nothing was played yet
  Properties p = GameProps(r, true);
  p.Set("unsolve_cards", r.unsolveCards);
  SendEvent("game_unfinished", p);
}

void TAEvent::SendAdOpened(const std::string& adType, const std::string& source) {
  SendEvent("ad_opened", {{"ad_type", adType}, {"ad_source", source}});
}

void TAEvent::SendAdFinished(const std::string& source) {
  SendEvent("ad_finished", {{"ad_type", std::string("rewardedVideo")}, {"ad_source", source}});
}

void TAEvent::SendNotificationEnter(std::optional<int> id) {
  // Without an id the event still carries the "id" property, holding an empty value.
  SendEvent("notification_enter", {{"id", id ? PropertyValue(std::int64_t{*id}) : PropertyValue()}});
}

void TAEvent::SendDeadGameEvent(const std::string& rid, const std::string& layout) {
  SendEvent("game_dead", {{"game_id", rid}, {"unsolve_data", layout}});
}

void TAEvent::SendWandGetEvent(const std::string& reason, int num) {
  SendEvent("item_wand_get", {{"item_get_reason", reason}, {"item_get_num", std::int64_t{num}}});
}

void TAEvent::SendWandUsedEvent(const std::string& rid, int unsolveCards) {
  SendEvent("item_wand_used", {{"game_id", rid}, {"unsolve_cards", std::int64_t{unsolveCards}}});
}

void TAEvent::SendHintEvent(int step, const std::string& rid) {
  if (rid.empty()) return;
  SendEvent("item_hint_used", {{"hints_step", std::int64_t{step}}, {"game_id", rid}});
}

// Three separate user properties, each checked against the allow-list by its own name.
void TAEvent::SendSkinEvent(const std::string& backdrop, int cardFace, const std::string& cardBack) {
  SendUserProps(TAEventType::SET, "backdrop", backdrop);
  SendUserProps(TAEventType::SET, "card_face", std::int64_t{cardFace});
  SendUserProps(TAEventType::SET, "card_back", cardBack);
}

TAEvent::Properties TAEvent::SendAdRequireEvent(const std::string& adType, const std::string& situation) {
  return {{"ad_type", adType}, {"ad_situation", situation}};
}

void TAEvent::SendFirstGameStartTime() {
  // ONCE maps to SetOnce, whereas the last start time below uses Set and is meant to be replaced.
  SendUserProps(TAEventType::ONCE, "first_game_start_time", LocalNow());
}

void TAEvent::SendLastGameStartTime() {
  SendUserProps(TAEventType::SET, "last_game_start_time", LocalNow());
}

void TAEvent::SendWandCount(int count) {
  SendUserProps(TAEventType::SET, "wand_count", std::int64_t{count});
}

// ---- helpers ----

bool TAEvent::IsValidHost(const std::string& host) {
  // 253 characters is the longest DNS name in text form; here the limit covers the port as well.
  if (host.empty() || host.size() > 253) return false;
  const std::size_t colon = host.find(':');
  // Without a colon `colon` is npos and substr() takes the whole text. "assets:8080" splits into
  // "assets" and "8080"; a second colon lands in the port part and fails its digit check.
  const std::string name = host.substr(0, colon);
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  if (colon == std::string::npos) return true;
  const std::string port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Keeps the first 8 hex digits of the MD5, that is 32 bits. Equal ids give equal tags, so log
// lines of one device can still be matched.
std::string TAEvent::LogTag(const std::string& id) {
  if (id.empty()) return "(none)";
  return "#" + engine::platform::Md5Hex(id).substr(0, 8);
}

// Clears the state held in memory; the saved list and the saved domain stay in the store, as do
// the address settings.
void TAEvent::ResetForTesting() {
  eventConfig.reset();
  isReady = false;
  SetDownloader(nullptr);
}

}  // namespace TesvoGame
