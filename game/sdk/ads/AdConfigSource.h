// Where the ad policy's remote values come from. The SDK's remote-configuration
// service is adapted to this; a fetch that never succeeds simply never calls back.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace TesvoSDK {

class AdConfigSource {
 public:
  virtual ~AdConfigSource() = default;
  // Starts the fetch; `onReady` runs (on the main loop) after every successful fetch.
  virtual void Init(std::function<void()> onReady) = 0;
  // The value of a key, "" when the source has none or has not answered yet.
  virtual std::string GetValue(const std::string& key) = 0;
};

// A source answering from a fixed table once Succeed() was called: tests, and a
// developer's desktop configuration.
class StaticAdConfigSource final : public AdConfigSource {
 public:
  explicit StaticAdConfigSource(std::map<std::string, std::string> values = {})
      : values_(std::move(values)) {}

  void Init(std::function<void()> onReady) override { onReady_ = std::move(onReady); }
  std::string GetValue(const std::string& key) override;

  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  // Marks the fetch successful and reports it (again on every call).
  void Succeed();
  bool Ready() const { return ready_; }
  int Reads(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, int> reads_;
  std::function<void()> onReady_;
  bool ready_ = false;
};

}  // namespace TesvoSDK
