// Message digests, so that no other code includes a digest library itself.
#pragma once

#include <string>
#include <string_view>

namespace engine::platform {

// The MD5 of the bytes as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace engine::platform
