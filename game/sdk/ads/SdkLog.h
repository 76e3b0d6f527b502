// The SDK's log lines, "[TesvoSDK]:" followed by the text, through the engine's log.
#pragma once

#include <string_view>

namespace TesvoSDK {

void AdLog(std::string_view text);
void AdWarning(std::string_view text);

}  // namespace TesvoSDK
