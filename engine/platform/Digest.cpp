/*
 * Computes an MD5 through OpenSSL's EVP interface and spells it out as hex, high half of each byte
 * first.
 */
#include "engine/platform/Digest.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::platform {

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The chain stops at the first step that fails; the caller then gets 32 zeros, a string of the
  // usual length, instead of an error.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    return std::string(32, '0');
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // A byte 0x3f gives '3' (0x3f >> 4 = 3), then 'f' (0x3f & 0xf = 15).
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
  return hex;
}

}  // namespace engine::platform
