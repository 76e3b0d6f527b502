/*
 * Asks a service whether ads are blocked and whether EU rules apply, and keeps the answer in
 * flags. CheckDog queues the callback and sends the request unless one is out; OnAnswer sets the
 * flags, marks the object initialised and runs the queue. From then on CheckDog calls back at
 * once.
 */
#include "game/sdk/services/WatchDog.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

// The integer value of `key`, or nothing when it is missing or not an integer.
std::optional<long long> IntegerMember(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  // Booleans, strings and fractions such as 1.0 are not integers to the JSON library, so they
  // count as missing.
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<long long>();
}

}  // namespace

std::string WatchDog::RequestUrl(const std::string& base) {
  return base + "?req=" + ServiceSettings::Current().applicationId +
         "&t=" + std::to_string(TesvoUtils::GetTimeStamp(true));
}

void WatchDog::CheckDog(const std::string& url, Callback callback) {
  if (isInit) {
    if (callback) callback();
    return;
  }
  waiting_.push_back(std::move(callback));
  if (asking_) return;
  const std::string base = url.empty() ? ServiceSettings::Current().watchdogUrl : url;
  // The callback stays queued and `asking_` stays false, so a later call that has an address sends
  // the request and its answer serves both.
  if (base.empty()) {
    TesvoUtils::Log("WatchDog: no watchdog address is configured; ads stay off");
    return;
  }
  // Set before the request, so that an answer delivered during the call below can still clear it.
  asking_ = true;
  AssetDownloader::Instance()->DownloadContent(RequestUrl(base), 0, 3,
                                               [this](const std::string& text) { OnAnswer(text); });
}

void WatchDog::OnAnswer(std::string_view text) {
  asking_ = false;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  const auto hit = j.is_object() ? IntegerMember(j, "is_hit") : std::nullopt;
  const auto teu = j.is_object() ? IntegerMember(j, "is_teu") : std::nullopt;
  if (hit && teu) {
    isDog = *hit == 1;
    isTeu = *teu == 1;
  } else {
    TesvoUtils::Log("WatchDog: the answer is not an object with integer is_hit and is_teu; ads stay off");
    isDog = true;
    isTeu = false;
  }
  // Set after a malformed answer too, so the question is not sent again and the block stays.
  isInit = true;
  TesvoUtils::Log("WatchDog: isDog = " + std::string(isDog ? "true" : "false") +
                  ", isTeu = " + std::string(isTeu ? "true" : "false"));
  RunWaiting();
}

void WatchDog::RunWaiting() {
  // The queue is emptied first, so a callback cannot change the vector being looped over.
  std::vector<Callback> callbacks = std::move(waiting_);
  waiting_.clear();
  for (Callback& cb : callbacks) {
    if (!cb) continue;
    try {
      cb();
    } catch (const std::exception& e) {
      TesvoUtils::Log(std::string("WatchDog: a callback failed: ") + e.what());
    }
  }
}

}  // namespace TesvoSDK
