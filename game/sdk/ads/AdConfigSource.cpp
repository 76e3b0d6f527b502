/*
 * Answers from an in-memory table, with empty strings until Succeed() is called, and counts every
 * read, including early ones and those of unknown keys.
 */
#include "game/sdk/ads/AdConfigSource.h"

namespace TesvoSDK {

std::string StaticAdConfigSource::GetValue(const std::string& key) {
  ++reads_[key];
  if (!ready_) return "";
  auto it = values_.find(key);
  return it == values_.end() ? "" : it->second;
}

void StaticAdConfigSource::Succeed() {
  ready_ = true;
  if (onReady_) onReady_();
}

int StaticAdConfigSource::Reads(const std::string& key) const {
  auto it = reads_.find(key);
  return it == reads_.end() ? 0 : it->second;
}

}  // namespace TesvoSDK
