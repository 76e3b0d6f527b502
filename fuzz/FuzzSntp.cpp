// SNTP replies: the first eight bytes are the transmit stamp the request carried, the
// rest is the reply.
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "game/core/NtpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::uint64_t sent = 0;
  if (size >= 8) std::memcpy(&sent, data, 8);
  std::string why;
  const std::size_t skip = size >= 8 ? 8 : size;
  (void)NtpClient::ParseReply(data + skip, size - skip, sent, &why);
  (void)NtpClient::ParseReply(data, size, sent, nullptr);
  return 0;
}
