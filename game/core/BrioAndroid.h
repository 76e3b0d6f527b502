// The bridge to methods of the host Android activity, called by name. A desktop build
// has no host activity, so every call does nothing and answers 0 or an empty text.
#pragma once

#include <string>

#include "game/core/Singleton.h"

class BrioAndroid : public Singleton<BrioAndroid> {
 public:
  void showInterstitialBefore() { SafeCall("showInterstitialBefore"); }
  void showInterstitialAfter() { SafeCall("showInterstitialAfter"); }
  void showBanner() { SafeCall("showBanner"); }
  void hideBanner() { SafeCall("hideBanner"); }
  std::string getVersionName() { return SafeCallText("getVersionName"); }
  void switchQuitViewInUIThread() { SafeCall("switchQuitViewInUIThread"); }
  void showAllLeaderboards() { SafeCall("showAllLeaderboards"); }
  void submitScore(const std::string& id, int score);
  void showRate() { SafeCall("showRate"); }
  int isSigned() { return SafeCall("isSigned"); }

  // Calls `method` of the host activity; 0 / "" when there is none.
  int SafeCall(const std::string& method);
  std::string SafeCallText(const std::string& method);
};
