// The SDK's build-time settings, shipped as the JSON text resource
// "TesvoSDKConfig/config": banner position, self-promotion picture orientation and
// how long the facade waits for the bidding network before starting ads anyway.
#pragma once

#include <string>

namespace TesvoSDK {

// The resource's JSON form; a member missing from the text reads as 0.
struct ConfigObject {
  int BannerPosition = 0;
  int AdOrientation = 0;
  int BiddingTimeout = 0;
};

struct Config {
  static inline const std::string VERSION = "1.6.0";
  static constexpr const char* RESOURCE = "TesvoSDKConfig/config";
  // Longest bidding wait accepted from the resource, in seconds.
  static constexpr int MAX_BIDDING_TIMEOUT = 60;

  static inline int BANNER_POSITION = 0;  // 1 = top, else bottom
  static inline int AD_ORIENTATION = 0;   // 1 = landscape self-promotion pictures
  static inline int BIDDING_TIMEOUT = 10;

  // Logs the version and loads the resource. A missing or malformed resource is
  // logged and the current values stay.
  static void Init();
  static void UpdateConfig(const ConfigObject& obj);
  // Reads the resource's text; nothing (logged) when it is not a JSON object.
  static bool Parse(const std::string& text, ConfigObject& out);
  static void ResetForTesting();
};

}  // namespace TesvoSDK
