/*
 * Loads three integers from a JSON text resource into process-wide static settings. Init reads the
 * text, Parse fills a temporary ConfigObject, and UpdateConfig copies it over the statics. A
 * failed load or parse returns before that copy, so the previous values survive as a whole.
 */
#include "game/sdk/ads/Config.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

namespace {
// An integer member, or 0 when missing or not an integer.
int IntMember(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return 0;
  if (!it->is_number_integer()) {
    AdWarning(std::string("TesvoSDK config: ") + key + " is not an integer; 0 is used");
    return 0;
  }
  const auto v = it->get<long long>();
  // Clamping before the cast keeps the value within int: 5000000000 becomes 1000000.
  return static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
}
}  // namespace

bool Config::Parse(const std::string& text, ConfigObject& out) {
  // With exceptions off, malformed text yields a discarded value, which the object test rejects
  // before `out` is touched.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  out.BannerPosition = IntMember(j, "BannerPosition");
  out.AdOrientation = IntMember(j, "AdOrientation");
  out.BiddingTimeout = IntMember(j, "BiddingTimeout");
  return true;
}

void Config::Init() {
  AdLog("TesvoSDK Version:" + VERSION);
  const auto text = engine::Resources::LoadText(RESOURCE);
  ConfigObject obj;
  if (!text || !Parse(*text, obj)) {
    AdWarning(std::string("TesvoSDK config: ") + RESOURCE +
              " is missing or not a JSON object; built-in values kept");
    return;
  }
  AdLog("TesvoSDK configObject:" + std::to_string(obj.BannerPosition) + "..." +
        std::to_string(obj.AdOrientation));
  UpdateConfig(obj);
}

void Config::UpdateConfig(const ConfigObject& obj) {
  BANNER_POSITION = obj.BannerPosition;
  AD_ORIENTATION = obj.AdOrientation;
  if (obj.BiddingTimeout < 0 || obj.BiddingTimeout > MAX_BIDDING_TIMEOUT)
    AdWarning("TesvoSDK config: BiddingTimeout " + std::to_string(obj.BiddingTimeout) +
              " out of range; clamped");
  // 90 becomes 60 and -5 becomes 0. A member missing from a valid object arrives as 0, which is in
  // range, so it replaces the built-in 10 without a warning.
  BIDDING_TIMEOUT = std::clamp(obj.BiddingTimeout, 0, MAX_BIDDING_TIMEOUT);
}

void Config::ResetForTesting() {
  BANNER_POSITION = 0;
  AD_ORIENTATION = 0;
  BIDDING_TIMEOUT = 10;
}

}  // namespace TesvoSDK
