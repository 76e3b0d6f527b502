// The SDK's small static utilities: its log line form, tolerant integer parsing, MD5,
// file creation, time stamps and the installed-application list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TesvoSDK {

class TesvoUtils {
 public:
  // The list last filled by GetAllPackages.
  static std::vector<std::string> allInstalledPackages;

  // "[TesvoSDK]:" followed by the text, as an information line.
  static void Log(std::string_view log);
  static int ParserInt(std::string_view text, int defVal);
  // 32 lower-case hex digits of the MD5 of the text's bytes.
  static std::string Md5Sum(std::string_view strToEncrypt);
  // Creates the folder part of the path when missing and writes the bytes (replacing
  // the file whole). False, with a log line, when it could not be written.
  static bool CreateFile(const std::string& filePath, const std::string& content);
  // Whole seconds since 1970-01-01 00:00 on the engine's clock: UTC when `isUtc`, else
  // the local wall-clock reading (larger east of UTC).
  static std::int64_t GetTimeStamp(bool isUtc);
  // Refills allInstalledPackages from the platform's installed-application list.
  static std::vector<std::string> GetAllPackages();
  static bool IsPackageInstalled(const std::string& packageName);
};

}  // namespace TesvoSDK
