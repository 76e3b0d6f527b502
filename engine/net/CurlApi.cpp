/*
 * Opens the shared libcurl at run time, looks up each function of the table by name and runs
 * libcurl's global start-up. The work sits in the constructor of a function-local static, so the
 * first LoadCurl call does it once and later calls return the same table or repeat the same
 * failure.
 */
#include "engine/net/CurlApi.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine::net {
namespace {

// The soname of Debian's libcurl4 (any of its TLS flavours).
constexpr const char* kLibrary = "libcurl.so.4";

// F is deduced from the table's slot, so the symbol is cast to the type libcurl's own header
// declares; dlsym checks no signature.
template <class F>
bool Bind(void* library, const char* name, F& slot, std::string& error) {
  slot = reinterpret_cast<F>(::dlsym(library, name));
  if (!slot) error = std::string(kLibrary) + " has no " + name;
  return slot != nullptr;
}

struct Loaded {
  CurlApi api;
  std::string error;
  bool ok = false;

  Loaded() {
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      error = std::string("the network library cannot be loaded: ") + (why ? why : kLibrary);
      log::Error(error);
      return;
    }
    // The chain stops at the first missing symbol, so `error` names that one and the slots after
    // it stay null.
    ok = Bind(library, "curl_global_init", api.global_init, error) &&
         Bind(library, "curl_multi_init", api.multi_init, error) &&
         Bind(library, "curl_multi_cleanup", api.multi_cleanup, error) &&
         Bind(library, "curl_multi_add_handle", api.multi_add_handle, error) &&
         Bind(library, "curl_multi_remove_handle", api.multi_remove_handle, error) &&
         Bind(library, "curl_multi_perform", api.multi_perform, error) &&
         Bind(library, "curl_multi_info_read", api.multi_info_read, error) &&
         Bind(library, "curl_easy_init", api.easy_init, error) &&
         Bind(library, "curl_easy_cleanup", api.easy_cleanup, error) &&
         Bind(library, "curl_easy_setopt", api.easy_setopt, error) &&
         Bind(library, "curl_easy_getinfo", api.easy_getinfo, error) &&
         Bind(library, "curl_easy_strerror", api.easy_strerror, error);
    if (ok && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      ok = false;
      error = "the network library did not start";
    }
    if (!ok) {
      log::Error(error);
      return;
    }
    log::Info(std::string("network library loaded (") + kLibrary + ")");
  }
};

}  // namespace

const CurlApi* LoadCurl(std::string& error) {
  // Loaded once and never unloaded: its TLS state lives until the process ends.
  static Loaded loaded;
  // Written on each call, so a successful load empties whatever the caller's string held.
  error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace engine::net
