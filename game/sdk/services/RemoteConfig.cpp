/*
 * Serves configuration strings by key from one of two sources: the platform's service, or the CSV
 * rows held in `configs` once `isFromCDN` is set. The typed getters go through the virtual
 * GetValue, so their parsing and default rules are the same for both sources. Init has to run and
 * its fetch succeed before CloudRemoteConfig::GetValue returns anything but "", and reads of
 * "ad_provider" then drive the counter in Check that ends up asking for the table. The table, its
 * flag and the retry counters are static and shared by all instances, while `ready` and
 * `isAvailable` belong to one object.
 */
#include "game/sdk/services/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/platform/services/RemoteConfigService.h"
#include "engine/time/Time.h"
#include "game/core/LineReader.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

using engine::platform::services::RemoteConfigFetchResponse;
using engine::platform::services::RemoteConfigFetchStatus;
using engine::platform::services::RemoteConfigService;

const char* StatusName(RemoteConfigFetchStatus status) {
  switch (status) {
    case RemoteConfigFetchStatus::Success:
      return "Success";
    case RemoteConfigFetchStatus::Failure:
      return "Failure";
    case RemoteConfigFetchStatus::Pending:
      return "Pending";
  }
  return "?";
}

// Values can carry application keys, so logs show their length only.
void LogRead(const std::string& key, const std::string& value, bool ready) {
  TesvoUtils::Log("RemoteConfig GetValue key = " + key + ", value length = " + std::to_string(value.size()) +
                  ", ready = " + (ready ? "true" : "false"));
}

// The bound is inclusive: 65536 bytes pass, 65537 read as empty, which the typed getters then turn
// into their default.
std::string Bounded(const std::string& key, std::string value) {
  if (value.size() <= RemoteConfigProvider::kMaxValueLength) return value;
  TesvoUtils::Log("RemoteConfig: the value of " + key + " is too long; reading it as empty");
  return {};
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative arguments, so each byte goes in as unsigned char; plain
  // char can be negative above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void LogBadValue(const std::string& key, const char* type) {
  TesvoUtils::Log("RemoteConfig: the value of " + key + " is not " + type + "; using the default");
}

bool HasColumn(const core::CsvUtil::ColumnMap& columns, const char* name) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const auto& c) { return core::CsvNamesEqual(c.first, name); });
}

}  // namespace

// A missing key and a row with an empty value give the same answer, so callers cannot tell them
// apart.
std::string RemoteConfigProvider::GetValueFromCache(const std::string& key) {
  for (const RemoteConfigObject& row : configs)
    if (row.key == key) return row.value;
  return {};
}

// Checks first and commits last: `configs` and `isFromCDN` change together, after both the header
// and the rows have passed, so a refused text leaves the current source in use.
bool RemoteConfigProvider::LoadFallbackTable(const std::string& text) {
  core::LineReader header(text);
  const std::optional<std::string> first = header.ReadLine();
  const core::CsvUtil::ColumnMap columns = core::CsvUtil::ParseHeader(first.value_or(""));
  if (!HasColumn(columns, "key") || !HasColumn(columns, "value")) {
    TesvoUtils::Log("RemoteConfig: the fallback table has no key and value columns; not using it");
    return false;
  }
  // The first reader has already moved past the header line, so the full parse starts over with a
  // new one.
  core::LineReader reader(text);
  std::optional<std::vector<RemoteConfigObject>> rows =
      core::CsvUtil::LoadObjects<RemoteConfigObject>(reader, true);
  // A table without rows is refused because accepting it would switch every read to a source that
  // has no values.
  if (!rows || rows->empty()) {
    TesvoUtils::Log("RemoteConfig: the fallback table has no rows; not using it");
    return false;
  }
  configs = std::move(*rows);
  isFromCDN = true;
  TesvoUtils::Log("RemoteConfig: the fallback table is loaded with " + std::to_string(configs.size()) +
                  " rows");
  return true;
}

// The outcome is not returned: it shows later through `isFromCDN` and the values GetValue gives.
void RemoteConfigProvider::FetchFromCDN() {
  const std::string url = ServiceSettings::Current().FallbackTableUrl();
  if (url.empty()) {
    TesvoUtils::Log("RemoteConfig: no asset host is configured; no fallback table");
    return;
  }
  AssetDownloader* downloader = AssetDownloader::Instance();
  if (!downloader) return;
  // Callers that joined one request all get its answer; the table is read once.
  downloader->DownloadContent(url, 0, 3, [](const std::string& text) {
    // Everything used here is static, so the callback needs no instance and works even if the
    // config object that asked is gone.
    if (!isFromCDN) LoadFallbackTable(text);
  });
}

// Empty counts as absent, so a remote value cannot replace a non-empty default with "".
std::string RemoteConfigProvider::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string value = GetValue(key);
  return value.empty() ? defaultValue : value;
}

int RemoteConfigProvider::GetInt(const std::string& key, int defaultValue) {
  const std::string value = GetValue(key);
  if (value.empty()) return defaultValue;
  // Two different defaults tell a bad text from a real value equal to the default.
  const int a = TesvoUtils::ParserInt(value, 0);
  const int b = TesvoUtils::ParserInt(value, 1);
  // The text "7" gives 7 both times and is accepted; a text that does not parse gives 0 and 1,
  // which differ.
  if (a != b) {
    LogBadValue(key, "an integer");
    return defaultValue;
  }
  return a;
}

double RemoteConfigProvider::GetDouble(const std::string& key, double defaultValue) {
  const std::string value = GetValue(key);
  if (value.empty()) return defaultValue;
  try {
    const double d = core::ParseCsvFloat(value);
    // An infinite or NaN result falls through to the same log line and default as a parse
    // exception.
    if (std::isfinite(d)) return d;
  } catch (const std::exception&) {
  }
  LogBadValue(key, "a number");
  return defaultValue;
}

bool RemoteConfigProvider::GetBool(const std::string& key, bool defaultValue) {
  const std::string value = Lower(GetValue(key));
  if (value.empty()) return defaultValue;
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  LogBadValue(key, "a switch");
  return defaultValue;
}

void RemoteConfigProvider::ResetForTesting() {
  isFromCDN = false;
  configs.clear();
}

// `alive_` is the token through which a pending fetch callback learns whether this object still
// exists.
CloudRemoteConfig::CloudRemoteConfig() : alive_(std::make_shared<bool>(true)) {
  onAdConfigReady = [] { TesvoUtils::Log("RemoteConfig: ready, but no ad policy is listening"); };
}

CloudRemoteConfig::~CloudRemoteConfig() {
  *alive_ = false;
}

void CloudRemoteConfig::Init() {
  std::weak_ptr<bool> alive = alive_;
  RemoteConfigService::Current().FetchConfigs([this, alive](const RemoteConfigFetchResponse& response) {
    const auto token = alive.lock();
    // The callback holds a raw `this`, so the token must be checked before any member is touched.
    // The lock fails once the object is gone, and the flag covers the time when destruction has
    // begun.
    if (!token || !*token) return;
    TesvoUtils::Log("RemoteConfig fetch completed: origin = " + response.origin + ", status = " +
                    StatusName(response.status) + ", body length = " + std::to_string(response.body.size()));
    if (response.status != RemoteConfigFetchStatus::Success) return;
    // Set before the callback runs, because a handler that reads values through GetValue would
    // otherwise get "".
    ready = true;
    if (onAdConfigReady) onAdConfigReady();
  });
}

std::string CloudRemoteConfig::GetValue(const std::string& key) {
  std::string value;
  // Until a fetch has succeeded neither source is consulted, so a loaded table alone yields no
  // values.
  if (ready) {
    value = Bounded(key, RemoteConfigService::Current().GetString(key));
    // Once the table is in use its answer replaces the service's even when it is empty, and the
    // availability check no longer runs.
    if (isFromCDN)
      value = Bounded(key, GetValueFromCache(key));
    else if (!isAvailable && key == "ad_provider")
      Check(value);
  }
  LogRead(key, value, ready);
  return value;
}

// Empty provider lists count at most one retry per retryDelay seconds; once the
// counted retries are used up, every further empty read asks for the fallback table
// (the downloader merges the requests while one is out).
void CloudRemoteConfig::Check(const std::string& value) {
  if (isAvailable) return;
  if (!value.empty()) {
    isAvailable = true;
    return;
  }
  // Tested before the pending wait, so with the default limit of 5 the empty read after the fifth
  // counted one asks for the table without waiting out `retryDelay`.
  if (retryTimes >= maxRetryTimes) {
    FetchFromCDN();
    return;
  }
  const float now = static_cast<float>(engine::Time::UnscaledElapsed());
  // No timer is involved; the state moves when someone reads. With a delay of 3, an empty read at
  // 10 s is counted and starts the wait, one at 12 s does nothing, one at 13 s just ends the wait,
  // and the next is counted again.
  if (retryPending_) {
    if (now - retryStartTime >= retryDelay) {
      retryPending_ = false;
      retryStartTime = 0;
    }
    return;
  }
  ++retryTimes;
  retryStartTime = now;
  retryPending_ = true;
}

// Static functions do not override, so this one hides the base version and has to call it to clear
// the table as well.
void CloudRemoteConfig::ResetForTesting() {
  RemoteConfigProvider::ResetForTesting();
  retryTimes = 0;
  retryStartTime = 0;
  retryPending_ = false;
}

}  // namespace TesvoSDK
