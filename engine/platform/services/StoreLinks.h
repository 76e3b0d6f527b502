// Store links: opening an application's page in the device's store (or any address
// the store app understands, such as "market://details?id=..."). A desktop has no
// store, so the stand-in only records and logs what it was asked to open.
#pragma once

#include <string>
#include <vector>

namespace engine::platform::services {

class StoreLinks {
 public:
  virtual ~StoreLinks() = default;
  virtual void Open(const std::string& url) = 0;

  // The service in use: the desktop stand-in unless another was installed.
  static StoreLinks& Current();
  // Installs `links` (not owned; nullptr restores the stand-in).
  static void Install(StoreLinks* links);
};

// Desktop stand-in: remembers every address, opens nothing.
class RecordingStoreLinks final : public StoreLinks {
 public:
  void Open(const std::string& url) override;
  std::vector<std::string> opened;
};

}  // namespace engine::platform::services
