/*
 * Selects the remote-configuration service in use and scripts a fetch in two steps. FetchConfigs
 * only parks the callback; Complete later publishes the values and runs it.
 */
#include "engine/platform/services/RemoteConfigService.h"

#include <utility>

namespace engine::platform::services {
namespace {

RemoteConfigService*& Installed() {
  static RemoteConfigService* installed = nullptr;
  return installed;
}

}  // namespace

RemoteConfigService& RemoteConfigService::Current() {
  static ScriptedRemoteConfigService standIn;
  return Installed() ? *Installed() : standIn;
}

void RemoteConfigService::Install(RemoteConfigService* service) {
  Installed() = service;
}

void ScriptedRemoteConfigService::FetchConfigs(FetchCompleted onCompleted) {
  ++fetches;
  // One fetch waits at a time; a new one replaces the callback still parked.
  pending_ = std::move(onCompleted);
}

std::string ScriptedRemoteConfigService::GetString(const std::string& key) {
  const auto it = active_.find(key);
  return it == active_.end() ? std::string() : it->second;
}

bool ScriptedRemoteConfigService::Complete(RemoteConfigFetchStatus status, const std::string& origin) {
  if (!pending_) return false;
  FetchCompleted callback = std::move(pending_);
  // Cleared before the call so the callback may start a new fetch.
  pending_ = nullptr;
  // Copied before the callback, which can then read the new values through GetString; any other
  // status leaves the earlier ones readable.
  if (status == RemoteConfigFetchStatus::Success) active_ = values;
  RemoteConfigFetchResponse response;
  response.origin = origin;
  response.status = status;
  response.body = status == RemoteConfigFetchStatus::Success ? std::to_string(values.size()) + " values" : "";
  callback(response);
  return true;
}

}  // namespace engine::platform::services
