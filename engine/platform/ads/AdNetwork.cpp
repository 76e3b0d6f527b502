/*
 * Keeps a process-wide map from names to ad networks and hands out references into it. Looking up
 * an unknown name creates a desktop network and stores it, so later lookups reach the same object
 * and its recorded state. The map shares ownership, so a reference from Get stays usable only
 * while the map or another owner still holds that network.
 */
#include "engine/platform/ads/AdNetwork.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/platform/ads/DesktopAdNetwork.h"

namespace engine::ads {

namespace {
// std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::shared_ptr<AdNetwork>, std::less<>>& Installed() {
  static std::map<std::string, std::shared_ptr<AdNetwork>, std::less<>> networks;
  return networks;
}
}  // namespace

AdNetwork& AdNetwork::Get(std::string_view name) {
  auto& networks = Installed();
  auto it = networks.find(name);
  if (it == networks.end()) {
    log::Info("ads: no ad network service \"" + std::string(name) +
              "\" on this platform; a desktop stand-in answers");
    it = networks.emplace(std::string(name), std::make_shared<DesktopAdNetwork>()).first;
  }
  return *it->second;
}

void AdNetwork::Install(std::string_view name, std::shared_ptr<AdNetwork> network) {
  auto& networks = Installed();
  if (network)
    networks[std::string(name)] = std::move(network);
  else
    networks.erase(std::string(name));
}

void AdNetwork::ResetForTesting() {
  Installed().clear();
}

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::banner:
      return "banner";
    case AdFormat::interstitial:
      return "interstitial";
    case AdFormat::rewarded:
      return "rewarded";
  }
  return "unknown";
}

}  // namespace engine::ads
