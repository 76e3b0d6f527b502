// Named events and user properties for the product-analytics service, filtered by
// an allow-list of names that is itself remote data.
//
// The allow-list ({"version": ..., "keys": [...]}) is saved under "thinking_data_save".
// At start-up the saved one is used at once; the asset host is then asked for its
// version text and, when that differs (or nothing was saved), for the whole list.
// Until a list is settled every name is allowed; a failed or bad download leaves it
// that way for the rest of the process. Downloaded texts are only parsed as data.
//
// Every call is fire-and-forget through engine::analytics::Product().
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/analytics/Properties.h"
#include "game/core/Json.h"

namespace TesvoGame {

enum class TAEventType { ONCE = 0, ADD = 1, SET = 2 };

struct TAEventConfig {
  std::string version;
  std::vector<std::string> keys;
  RECORD_JSON_FIELDS(TAEventConfig, version, keys)
};

// The counters and facts of one game as the game events report them.
struct GameReport {
  std::string startType;  // one of TAEvent's start reasons
  std::string gameId;     // the deal's roundId
  bool draw3 = false;
  bool isReplay = false;  // a restart of the same deal
  int wandUsed = 0;
  int undoUsed = 0;
  int hintsUsed = 0;
  int move = 0;
  int duration = 0;  // seconds
  int playTimes = 0;
  int deadTimes = 0;
  int unsolveCards = 21;  // face-down cards in the seven columns
};

class TAEvent {
 public:
  using Properties = engine::analytics::Properties;
  using PropertyValue = engine::analytics::PropertyValue;

  // Start reasons.
  static constexpr const char* START_DAILY = "daily";
  static constexpr const char* START_AUTO = "auto_start";
  static constexpr const char* START_MENU = "menu";
  static constexpr const char* START_CONTINUE = "continue";
  static constexpr const char* START_UNSOLVE = "unsolve";
  static constexpr const char* START_GOAL = "goal";
  static constexpr const char* START_RANDOM = "random";
  static constexpr const char* START_VEGAS = "vegas";

  static constexpr const char* kConfigSaveKey = "thinking_data_save";
  static constexpr const char* kDomainSaveKey = "thinking_domain_save";
  // Downloads larger than this are refused (the allow-list is a few hundred names).
  static constexpr std::size_t kMaxDownloadBytes = 64 * 1024;
  static constexpr int kDownloadRetries = 3;

  // ---- settings ----
  // The maker's asset host (a deployment setting; empty: no allow-list download).
  static inline std::string defaultDomain;
  // Where the list and its version live; "{0}" is the host.
  static inline std::string keysUrlFormat = "https://{0}/tesvo/marrowby.cards/ta_keys.json";
  static inline std::string versionUrlFormat = "https://{0}/tesvo/marrowby.cards/ta_version.txt";
  // The network time server the service aligns its clock with.
  static inline std::string ntpServer = "pool.ntp.org";

  // Fetches a small text; `done(ok, text)` runs later on the main thread. The default
  // uses the engine's web requests with up to three retries and the size limit; the SDK
  // start-up installs one over the SDK's download queue.
  using DownloadDone = std::function<void(bool ok, const std::string& text)>;
  using Downloader = std::function<void(const std::string& url, DownloadDone done)>;
  static void SetDownloader(Downloader downloader);
  static void DownloadText(const std::string& url, DownloadDone done);

  // ---- state ----
  static inline std::optional<TAEventConfig> eventConfig;
  static inline bool isReady = false;

  // ---- start-up ----
  // SetUserId(), LoadEventConfig(false), then the service's automatic events.
  static void Init();
  static void SetUserId();
  static void LoadEventConfig(bool isUpdate);
  static bool IsEventEnabled(const std::string& key);

  // ---- senders (appId "" is the service's default instance) ----
  static void SendUserProps(TAEventType type, const std::string& key, const PropertyValue& val,
                            const std::string& appId = "");
  static void SendSimpleEvent(const std::string& key, const std::string& appId = "");
  static void SendEvent(const std::string& key, const Properties& prop, const std::string& appId = "");
  static void SendGlobalEvent(TAEventType type, const std::string& key, const Properties& prop,
                              const std::string& appId = "");
  static void SendDevdiceOnceEvent(const std::string& key, const Properties& prop,
                                   const std::string& appId = "");

  // ---- game events ----
  // "game_start" with its user properties.
  static void SendGameStart(const GameReport& r);
  // "game_win" with its user properties.
  static void SendGameWin(const GameReport& r);
  static void SendGameFail(const GameReport& r);
  // Not sent while all 21 column cards are still face down.
  static void SendGameUnfinished(const GameReport& r);
  // adType "interstitial" or "rewardedVideo"; source = provider name.
  static void SendAdOpened(const std::string& adType, const std::string& source);
  static void SendAdFinished(const std::string& source);
  static void SendNotificationEnter(std::optional<int> id);
  static void SendDeadGameEvent(const std::string& rid, const std::string& layout);
  static void SendWandGetEvent(const std::string& reason, int num);
  static void SendWandUsedEvent(const std::string& rid, int unsolveCards);
  // Nothing when no deal is running (empty `rid`).
  static void SendHintEvent(int step, const std::string& rid);
  static void SendSkinEvent(const std::string& backdrop, int cardFace, const std::string& cardBack);
  // Builds {"ad_type", "ad_situation"}; no event name is defined for it, so nothing is sent.
  static Properties SendAdRequireEvent(const std::string& adType, const std::string& situation);
  static void SendFirstGameStartTime();
  static void SendLastGameStartTime();
  static void SendWandCount(int count);

  // A host name fit to put in an address: letters, digits, '-', '.', an optional
  // ":port"; nothing else (so a stored value cannot change the address's shape).
  static bool IsValidHost(const std::string& host);
  // A short, non-reversible tag of an identifier for log lines.
  static std::string LogTag(const std::string& id);
  // Back to the state of a new process (tests).
  static void ResetForTesting();

 private:
  static std::string Host();
  static void DownloadConfig(const std::string& host);
  static void ReadConfigText(const std::string& text);
  static Properties GameProps(const GameReport& r, bool finished);
};

}  // namespace TesvoGame
