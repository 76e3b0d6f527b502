// core::Format with a fuzzed format text and arguments of every kind.
#include <cstring>
#include <limits>

#include "fuzz/FuzzSupport.h"
#include "game/core/Format.h"

// The input serves twice: its first 16 bytes become the two numbers, and the whole of it, those
// bytes included, is the format text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  double number = 0;
  std::int64_t integer = 0;
  // Shorter inputs keep both numbers at zero; memcpy is used because data may not be aligned.
  if (size >= 16) {
    std::memcpy(&number, data, 8);
    std::memcpy(&integer, data + 8, 8);
  }
  const std::string text = fuzz::Text(data, size);
  (void)core::Format(text, integer, number, static_cast<float>(number), "text", true,
                     static_cast<std::uint64_t>(integer), std::numeric_limits<double>::infinity());
  (void)core::Format(text);
  return 0;
}
