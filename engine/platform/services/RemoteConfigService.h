// A remote-configuration service: fetches the application's configuration from its
// provider and answers string values by key afterwards. The answer arrives later
// through the fetch-completed callback, on the main thread.
//
// The desktop stand-in never reaches a network: it records each fetch and keeps it
// pending until a test (or a developer tool) completes it with a status and the values
// it scripted. Until then, and after a failed fetch, every value is "".
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine::platform::services {

enum class RemoteConfigFetchStatus { Success = 0, Failure = 1, Pending = 2 };

struct RemoteConfigFetchResponse {
  std::string origin;  // where the values came from ("Remote", "Cached", "Default")
  RemoteConfigFetchStatus status = RemoteConfigFetchStatus::Failure;
  std::string body;  // the raw answer, for the log
};

class RemoteConfigService {
 public:
  using FetchCompleted = std::function<void(const RemoteConfigFetchResponse&)>;
  virtual ~RemoteConfigService() = default;

  // Asks for the application's configuration; `onCompleted` runs once with the outcome.
  virtual void FetchConfigs(FetchCompleted onCompleted) = 0;
  // The value of `key` in the configuration last fetched successfully, "" when none.
  virtual std::string GetString(const std::string& key) = 0;

  static RemoteConfigService& Current();
  // Installs `service` (not owned; nullptr restores the stand-in).
  static void Install(RemoteConfigService* service);
};

class ScriptedRemoteConfigService final : public RemoteConfigService {
 public:
  void FetchConfigs(FetchCompleted onCompleted) override;
  std::string GetString(const std::string& key) override;

  // Delivers the pending fetch: with Success the scripted values become readable.
  // False when no fetch is pending.
  bool Complete(RemoteConfigFetchStatus status, const std::string& origin = "Remote");

  std::map<std::string, std::string> values;  // what a successful fetch delivers
  int fetches = 0;

 private:
  FetchCompleted pending_;
  std::map<std::string, std::string> active_;
};

}  // namespace engine::platform::services
