#include "engine/platform/services/InstalledApps.h"

namespace engine::platform::services {
namespace {

InstalledApps*& Installed() {
  static InstalledApps* installed = nullptr;
  return installed;
}

}  // namespace

InstalledApps& InstalledApps::Current() {
  static ScriptedInstalledApps standIn;
  return Installed() ? *Installed() : standIn;
}

void InstalledApps::Install(InstalledApps* apps) {
  Installed() = apps;
}

}  // namespace engine::platform::services
