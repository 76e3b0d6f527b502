/*
 * Works out playing time from a file's content. ReadClipLength picks the parser by the first four
 * bytes, not the extension: RIFF goes to WavLength, which has SDL load the file, and OggS to
 * OggLength, which scans the whole file in memory. Other or shorter files yield nullopt.
 */
#include "engine/audio/ClipLength.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

std::uint64_t LittleEndian(const unsigned char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

std::optional<double> WavLength(const std::string& filePath) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(filePath.c_str(), &spec, &buffer, &length)) return std::nullopt;
  SDL_FreeWAV(buffer);
  // 352800 bytes of 44100 Hz stereo 16-bit sound give 352800 / 176400 = 2 seconds.
  double bytesPerSecond =
      static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
  if (bytesPerSecond <= 0) return std::nullopt;
  return length / bytesPerSecond;
}

// An Ogg Vorbis stream: the sample rate sits in the identification header of the first
// page, and the last page's granule position is the total number of samples.
std::optional<double> OggLength(const std::vector<unsigned char>& data) {
  static constexpr unsigned char kIdentification[7] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  auto id = std::search(data.begin(), data.end(), std::begin(kIdentification), std::end(kIdentification));
  // The 4-byte rate starts 12 bytes into the match, so 16 bytes must remain.
  if (id == data.end() || data.end() - id < 16) return std::nullopt;
  double rate = static_cast<double>(LittleEndian(&*(id + 12), 4));
  if (rate <= 0) return std::nullopt;
  // Searching backwards meets the last page first. The start keeps the eight bytes at i + 6 in
  // range: with 100 bytes, i begins at 86 and the read ends at 99.
  for (std::size_t i = data.size() >= 14 ? data.size() - 13 : 0; i-- > 0;) {
    if (std::memcmp(&data[i], "OggS", 4) == 0)
      return static_cast<double>(LittleEndian(&data[i + 6], 8)) / rate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> ReadClipLength(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return std::nullopt;
  char magic[4] = {};
  in.read(magic, 4);
  if (std::memcmp(magic, "RIFF", 4) == 0) return WavLength(filePath);
  if (std::memcmp(magic, "OggS", 4) != 0) return std::nullopt;
  in.seekg(0);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return OggLength(data);
}

}  // namespace engine
