/*
 * Hands out the installed store-link service, or a process-lifetime recorder when none is set. The
 * recorder logs each address and appends it to a list, so repeats and call order are kept.
 */
#include "engine/platform/services/StoreLinks.h"

#include "engine/base/Log.h"

namespace engine::platform::services {
namespace {

StoreLinks*& Installed() {
  static StoreLinks* installed = nullptr;
  return installed;
}

}  // namespace

StoreLinks& StoreLinks::Current() {
  static RecordingStoreLinks standIn;
  return Installed() ? *Installed() : standIn;
}

void StoreLinks::Install(StoreLinks* links) {
  Installed() = links;
}

void RecordingStoreLinks::Open(const std::string& url) {
  log::Info("StoreLinks: this desktop has no store; not opening " + url);
  opened.push_back(url);
}

}  // namespace engine::platform::services
