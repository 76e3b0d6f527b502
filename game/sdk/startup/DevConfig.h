// A developer's local stand-in for the SDK's online world, read from a JSON file given
// on the command line (`--dev-config FILE`, developer builds only): the remote
// configuration's values, the watchdog's answer, which stand-in ad networks fill and how
// long their adverts play. With it every SDK flow (rate prompt, consent, self-promotion,
// banners, interstitials with their loading overlay, rewarded videos) can be played in
// the running game without any service. docs/dev-config.md describes the file.
//
// Nothing here is active unless Load() succeeded: shipped settings keep everything off.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {

struct DevConfigData {
  // Remote-configuration values by key; "{dir}" in a value stands for the file:// address
  // of the folder holding the file, so local self-promotion lists can be named.
  std::map<std::string, std::string> remoteValues;
  // The watchdog's answer as the maker's service would give it ("" = none given).
  std::string watchdogAnswer;
  struct Network {
    std::string name;                      // "first", "second"
    bool fill[3] = {false, false, false};  // banner, interstitial, rewarded
  };
  std::vector<Network> networks;
  // How long a stand-in full-screen advert plays before it closes by itself.
  double advertSeconds = 3;
};

class DevConfig {
 public:
  // Reads and checks the file. False, with a reason naming the file and the problem,
  // when it cannot be used; the developer configuration stays off then.
  static bool Load(const std::string& path, std::string& error);
  // Reads a configuration text; `folder` is what "{dir}" stands for.
  static bool Parse(const std::string& text, const std::string& folder, DevConfigData& out,
                    std::string& error);
  static bool Active();
  static const DevConfigData& Data();
  // Installs the stand-ins: called by the SDK's start-up on every main scene, before the
  // watchdog is asked. Does nothing when no configuration was loaded.
  static void Apply();
  // Makes `data` the loaded configuration (tests varying one value).
  static void ReplaceForTesting(DevConfigData data);
  static void ResetForTesting();
};

}  // namespace game
