// Length in seconds of a WAV or Ogg Vorbis file read from its headers, without an audio
// device (the silent backend uses it to know how long a clip "plays").
#pragma once

#include <optional>
#include <string>

namespace engine {

// std::nullopt when the file is missing or is neither a readable WAV nor Ogg Vorbis.
std::optional<double> ReadClipLength(const std::string& filePath);

}  // namespace engine
