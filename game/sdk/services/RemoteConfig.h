// Remote configuration: the values of the ad policy and a few game options, read from
// the platform's remote-configuration service, with a fallback table (CSV) on the
// maker's asset host that replaces the service for good once it has loaded.
//
//   CloudRemoteConfig config;
//   config.onAdConfigReady = [] { ... parse the ad policy ... };
//   config.Init();
//   std::string providers = config.GetValue("ad_provider");   // "" until ready
//   int pop = config.GetInt("rate_pop", 0);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/CsvUtil.h"

namespace TesvoSDK {

// One row of the fallback table; only key and value are read.
struct RemoteConfigObject {
  std::string key;
  std::string type;
  std::string value;
  std::string segment;
  std::string priority;

  static void DescribeCsv(core::CsvSchema<RemoteConfigObject>& s) {
    s.Field("key", &RemoteConfigObject::key)
        .Field("type", &RemoteConfigObject::type)
        .Field("value", &RemoteConfigObject::value)
        .Field("segment", &RemoteConfigObject::segment)
        .Field("priority", &RemoteConfigObject::priority);
  }
};

class RemoteConfigProvider {
 public:
  // Longest value accepted from any source; longer ones read as "" (with a log line).
  static constexpr std::size_t kMaxValueLength = 64 * 1024;

  virtual ~RemoteConfigProvider() = default;

  bool ready = false;
  static inline bool isFromCDN = false;
  static inline std::vector<RemoteConfigObject> configs;

  virtual void Init() {}
  virtual std::string GetValue(const std::string& key) {
    (void)key;
    return {};
  }
  // The value of the first fallback row with this key, "" when none.
  static std::string GetValueFromCache(const std::string& key);
  // Downloads the fallback table (text, three retries); a table that reads well
  // replaces `configs` and sets `isFromCDN`.
  static void FetchFromCDN();
  // Reads a fallback table text; false (logged, nothing changed) when it is not a
  // table with "key" and "value" columns and at least one row.
  static bool LoadFallbackTable(const std::string& text);

  // Typed reads over GetValue: the default when the value is empty or does not read as
  // the type (the latter logged).
  std::string GetString(const std::string& key, const std::string& defaultValue);
  int GetInt(const std::string& key, int defaultValue);
  double GetDouble(const std::string& key, double defaultValue);
  // "1"/"true" and "0"/"false" (any case).
  bool GetBool(const std::string& key, bool defaultValue);

  static void ResetForTesting();
};

class CloudRemoteConfig : public RemoteConfigProvider {
 public:
  CloudRemoteConfig();
  ~CloudRemoteConfig() override;

  float retryDelay = 3;
  int maxRetryTimes = 5;
  bool isAvailable = false;
  static inline int retryTimes = 0;
  static inline float retryStartTime = 0;

  // Runs after the first successful fetch: the ad policy parses the values (the ad
  // facade's AdConfig::OnAdConfigReady). The default only logs.
  std::function<void()> onAdConfigReady;

  // Asks the platform's service for the application's configuration.
  void Init() override;
  std::string GetValue(const std::string& key) override;

  static void ResetForTesting();

 private:
  void Check(const std::string& value);
  static inline bool retryPending_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace TesvoSDK
