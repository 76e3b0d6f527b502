// The list of applications installed on the device, by package identifier. A desktop
// has none the game could ask about: the stand-in answers its scripted list, empty
// unless a test sets one.
#pragma once

#include <string>
#include <vector>

namespace engine::platform::services {

class InstalledApps {
 public:
  virtual ~InstalledApps() = default;
  virtual std::vector<std::string> List() = 0;

  static InstalledApps& Current();
  // Installs `apps` (not owned; nullptr restores the stand-in).
  static void Install(InstalledApps* apps);
};

class ScriptedInstalledApps final : public InstalledApps {
 public:
  std::vector<std::string> List() override {
    ++queries;
    return packages;
  }
  std::vector<std::string> packages;
  int queries = 0;
};

}  // namespace engine::platform::services
