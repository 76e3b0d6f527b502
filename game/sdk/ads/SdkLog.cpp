/*
 * Puts one shared prefix on the SDK's info and warning lines before the engine logs them.
 */
#include "game/sdk/ads/SdkLog.h"

#include <string>

#include "engine/base/Log.h"

namespace TesvoSDK {

void AdLog(std::string_view text) {
  engine::log::Info("[TesvoSDK]:" + std::string(text));
}
void AdWarning(std::string_view text) {
  engine::log::Warning("[TesvoSDK]:" + std::string(text));
}

}  // namespace TesvoSDK
