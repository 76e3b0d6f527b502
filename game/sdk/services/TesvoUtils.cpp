/*
 * Gives the SDK one entry point for logging, parsing, hashing, files and installed packages,
 * largely by forwarding to the engine and core helpers. Its one piece of state is the static
 * package list, which GetAllPackages replaces and IsPackageInstalled searches.
 */
#include "game/sdk/services/TesvoUtils.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/services/InstalledApps.h"
#include "game/core/Utils.h"

namespace TesvoSDK {

std::vector<std::string> TesvoUtils::allInstalledPackages;

void TesvoUtils::Log(std::string_view log) {
  engine::log::Info("[TesvoSDK]:" + std::string(log));
}

int TesvoUtils::ParserInt(std::string_view text, int defVal) {
  return core::CommonUtils::ParserInt(text, defVal);
}

std::string TesvoUtils::Md5Sum(std::string_view strToEncrypt) {
  return core::CommonUtils::Md5Sum(strToEncrypt);
}

bool TesvoUtils::CreateFile(const std::string& filePath, const std::string& content) {
  const std::size_t slash = filePath.rfind('/');
  // "a.txt" has no folder part and "/a.txt" has its slash at 0, which would give an empty folder
  // name; both skip the folder step.
  if (slash != std::string::npos && slash > 0 && !engine::platform::CreateFolder(filePath.substr(0, slash))) {
    Log("CreateFile: cannot create the folder of " + filePath);
    return false;
  }
  if (!engine::platform::WriteFile(filePath, content)) {
    Log("CreateFile: cannot write " + filePath);
    return false;
  }
  return true;
}

std::int64_t TesvoUtils::GetTimeStamp(bool isUtc) {
  return core::CommonUtils::GetTimeStamp(isUtc);
}

std::vector<std::string> TesvoUtils::GetAllPackages() {
  allInstalledPackages = engine::platform::services::InstalledApps::Current().List();
  return allInstalledPackages;
}

// Does not ask the platform: until GetAllPackages refills the list, the answer reflects its old
// contents, which are empty at start.
bool TesvoUtils::IsPackageInstalled(const std::string& packageName) {
  return std::find(allInstalledPackages.begin(), allInstalledPackages.end(), packageName) !=
         allInstalledPackages.end();
}

}  // namespace TesvoSDK
