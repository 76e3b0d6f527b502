// Where the SDK's services live and how much they may download: one record, so every
// address is a setting and no host is written into the code that uses it.
//
// The hosts are deployment data. Left empty (the default of this build), the service
// that needs one logs a line and stays in its offline state: no watchdog answer (so no
// ads), no fallback table. Addresses must be https:// (http:// only to this machine, for
// tests) or file://.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TesvoSDK {

struct ServiceSettings {
  // The application's store identifier (names the fallback table, the store page).
  std::string applicationId = "com.tesvo.solitaire";
  // The watchdog service, full address up to and including "/watch/cat.php".
  std::string watchdogUrl;
  // The maker's asset host ("https://host"), and the folder of the fallback table under
  // "/tesvo/" on it.
  std::string assetHostUrl;
  std::string fallbackFolder = "remote_config";
  // The store page of an application is this prefix followed by its identifier.
  std::string storePageUrlPrefix = "market://details?id=";
  // Largest answer accepted: text documents and cached pictures.
  std::size_t maxTextBytes = 1024 * 1024;
  std::size_t maxFileBytes = 8 * 1024 * 1024;

  // The address of the remote-configuration fallback table, "" when no host is set.
  std::string FallbackTableUrl() const;
  // The store page of this application.
  std::string StorePageUrl() const { return storePageUrlPrefix + applicationId; }

  static const ServiceSettings& Current();
  // Replaces the settings (start-up, tests). Addresses that are not allowed are cleared
  // with a log line.
  static void Set(ServiceSettings settings);
  // Reads the members present in a JSON object text over the current settings; a text
  // that is not an object, or members of the wrong type, are logged and skipped.
  static void ApplyJson(std::string_view text);
  // ApplyJson over a text resource (the deployment's settings, e.g.
  // "TesvoSDKConfig/services"); a missing resource leaves the settings as they are.
  static void ApplyResource(std::string_view path);
  static void ResetForTesting();
};

// Whether `url` may be fetched by the SDK: https://, file://, or http:// to 127.0.0.1
// or localhost.
bool IsAllowedServiceUrl(std::string_view url);

}  // namespace TesvoSDK
