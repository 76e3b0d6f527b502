// The watchdog: the maker's service says whether this installation may see ads at all
// and whether the user falls under the EU consent rules. Until it answers, ads are
// blocked; without network it never answers and ads stay off for the process. Nothing
// waits for it: the answer arrives through the callback, on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"

namespace TesvoSDK {

class WatchDog : public Singleton<WatchDog> {
 public:
  using Callback = std::function<void()>;

  bool isInit = false;  // the service has answered
  bool isDog = true;    // ads are blocked for this installation
  bool isTeu = false;   // the user is treated as an EU user

  // Asks the service once (`url`, or the watchdog address of ServiceSettings when empty)
  // and calls `callback` when it answered; at once when it already has. Calls made while
  // the question is out wait for the same answer.
  void CheckDog(const std::string& url, Callback callback);
  void ForceSetNoDog() { isDog = false; }

  // The request address: base + "?req=" + application id + "&t=" + UTC seconds.
  static std::string RequestUrl(const std::string& base);
  // Applies one answer. Only a JSON object with integer "is_hit" and "is_teu" can lift
  // the block; anything else is logged and keeps ads blocked (and not EU).
  void OnAnswer(std::string_view text);

 private:
  void RunWaiting();

  bool asking_ = false;
  std::vector<Callback> waiting_;
};

}  // namespace TesvoSDK
