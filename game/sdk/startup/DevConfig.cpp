/*
 * Turns a JSON text into local answers for the remote configuration, the ad networks and the
 * watchdog. Load reads the file, lets Parse check it into a temporary and then stores the result
 * in one process-wide State. Apply copies from that State into the live services and can run again
 * for a later scene. The remote-configuration object lives inside the State because the service
 * registry is given its address, and ResetForTesting withdraws it again.
 */
#include "game/sdk/startup/DevConfig.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/ads/DesktopAdNetwork.h"
#include "engine/platform/services/RemoteConfigService.h"
#include "engine/routine/RoutineRunner.h"
#include "game/sdk/services/WatchDog.h"

namespace game {
namespace {

namespace services = engine::platform::services;

// The remote configuration answered from the file, one frame after each fetch, as a
// real service answers later on the main loop.
class LocalRemoteConfig final : public services::RemoteConfigService {
 public:
  void FetchConfigs(FetchCompleted onCompleted) override {
    engine::Timing::RunCoroutine(Answer(std::move(onCompleted), values.size()));
  }
  // An unknown key and a key stored with an empty text both give "", so a caller cannot tell them
  // apart.
  std::string GetString(const std::string& key) override {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> values;

 private:
  // Static, with parameters taken by value: the coroutine frame holds its own callback and count
  // across the wait and does not touch the service object afterwards. The count is the one at the
  // time of the fetch.
  static engine::Routine Answer(FetchCompleted onCompleted, std::size_t count) {
    co_await engine::WaitFrame{};
    services::RemoteConfigFetchResponse response;
    response.origin = "Local";
    response.status = services::RemoteConfigFetchStatus::Success;
    response.body = std::to_string(count) + " values from the developer configuration";
    if (onCompleted) onCompleted(response);
  }
};

struct State {
  bool active = false;
  DevConfigData data;
  LocalRemoteConfig remote;
};

// Built on first use and kept for the rest of the process, so the pointer to `remote` that Apply
// installs does not dangle when a scene ends.
State& TheState() {
  static State state;
  return state;
}

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, or the loop would keep inserting without end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool ReadRemoteValues(const nlohmann::json& j, const std::string& folder, DevConfigData& out,
                      std::string& error) {
  if (!j.is_object()) {
    error = "\"remoteConfig\" must be an object of texts";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    if (!value.is_string()) {
      error = "remoteConfig \"" + key + "\" must be a text";
      return false;
    }
    out.remoteValues[key] = ReplaceAll(value.get<std::string>(), "{dir}", "file://" + folder);
  }
  return true;
}

bool ReadNetworks(const nlohmann::json& j, DevConfigData& out, std::string& error) {
  if (!j.is_object()) {
    error = "\"networks\" must be an object: network name -> list of formats that fill";
    return false;
  }
  // The order here gives the index into Network::fill, and Apply casts the same index to AdFormat,
  // so the three must keep one order. The list ["banner", "rewarded"] gives fill = {true, false,
  // true}; an empty list is accepted and fills nothing.
  static const char* const kFormats[] = {"banner", "interstitial", "rewarded"};
  for (const auto& [name, formats] : j.items()) {
    DevConfigData::Network network;
    network.name = name;
    if (!formats.is_array()) {
      error = "networks \"" + name + "\" must be a list of formats";
      return false;
    }
    for (const auto& f : formats) {
      bool known = false;
      for (int i = 0; i < 3; ++i)
        if (f.is_string() && f.get<std::string>() == kFormats[i]) known = network.fill[i] = true;
      if (!known) {
        error = "networks \"" + name + "\": " + f.dump() + " is not banner, interstitial or rewarded";
        return false;
      }
    }
    out.networks.push_back(std::move(network));
  }
  return true;
}

}  // namespace

bool DevConfig::Parse(const std::string& text, const std::string& folder, DevConfigData& out,
                      std::string& error) {
  // With exceptions switched off, malformed text yields a discarded value, which is not an object
  // either; both cases end in the same error.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Starts from the defaults, so absent members keep them. A failure further down can leave `out`
  // half filled, and the caller must then discard it.
  out = DevConfigData{};
  for (const auto& [key, value] : j.items()) {
    if (key == "remoteConfig") {
      if (!ReadRemoteValues(value, folder, out, error)) return false;
    } else if (key == "networks") {
      if (!ReadNetworks(value, out, error)) return false;
    } else if (key == "watchdog") {
      if (!value.is_object()) {
        error = "\"watchdog\" must be an object such as {\"is_hit\":0,\"is_teu\":1}";
        return false;
      }
      // Stored as text again, because Apply hands it to WatchDog::OnAnswer in that form.
      out.watchdogAnswer = value.dump();
    } else if (key == "advertSeconds") {
      // Both ends are accepted: 0 and 60 pass, 60.5 is refused.
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 60) {
        error = "\"advertSeconds\" must be a number of seconds from 0 to 60";
        return false;
      }
      out.advertSeconds = value.get<double>();
    } else {
      error = "unknown member \"" + key + "\"";
      return false;
    }
  }
  return true;
}

bool DevConfig::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = engine::platform::ReadFile(path);
  if (!text) {
    error = "cannot read the developer configuration '" + path + "'";
    return false;
  }
  std::error_code ec;
  // Made absolute so that "{dir}" does not depend on the working directory: cfg/dev.json opened
  // from /work gives the folder /work/cfg.
  const std::string folder = std::filesystem::absolute(path, ec).parent_path().string();
  DevConfigData data;
  if (!Parse(*text, folder, data, error)) {
    error = "the developer configuration '" + path + "': " + error;
    return false;
  }
  // Reached after a full successful parse, so a failed Load leaves the stored configuration as it
  // was.
  State& state = TheState();
  state.data = std::move(data);
  state.active = true;
  engine::log::Info("developer configuration '" + path +
                    "' loaded: " + std::to_string(state.data.remoteValues.size()) + " remote values, " +
                    std::to_string(state.data.networks.size()) + " ad networks");
  return true;
}

bool DevConfig::Active() {
  return TheState().active;
}

const DevConfigData& DevConfig::Data() {
  return TheState().data;
}

void DevConfig::Apply() {
  State& state = TheState();
  if (!state.active) return;
  state.remote.values = state.data.remoteValues;
  services::RemoteConfigService::Install(&state.remote);
  for (const DevConfigData::Network& n : state.data.networks) {
    // A new network object is made on each Apply, so one installed for an earlier scene is not
    // reused.
    auto network = std::make_shared<engine::ads::DesktopAdNetwork>();
    for (int i = 0; i < 3; ++i) network->SetFill(static_cast<engine::ads::AdFormat>(i), n.fill[i]);
    network->SetPlaySeconds(state.data.advertSeconds);
    engine::ads::AdNetwork::Install(n.name, network);
  }
  if (!state.data.watchdogAnswer.empty())
    if (TesvoSDK::WatchDog* dog = TesvoSDK::WatchDog::Instance()) dog->OnAnswer(state.data.watchdogAnswer);
  engine::log::Info(
      "developer configuration applied: local remote values, stand-in networks, watchdog answer");
}

// Changes just the stored data; the services see it after the next Apply.
void DevConfig::ReplaceForTesting(DevConfigData data) {
  TheState().data = std::move(data);
  TheState().active = true;
}

void DevConfig::ResetForTesting() {
  State& state = TheState();
  // The service is withdrawn before its values are cleared, and left alone when no configuration
  // was active.
  if (state.active) services::RemoteConfigService::Install(nullptr);
  state.active = false;
  state.data = DevConfigData{};
  state.remote.values.clear();
}

}  // namespace game
