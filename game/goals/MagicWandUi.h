// The wand's screen logic, kept apart from its views so it runs headless: the wand
// button's badge and hint timer, and the fetch dialog (watch a rewarded video for a
// wand). The views call these and show what they answer.
#pragma once

#include <functional>
#include <string>

namespace game {

class MagicWand;

// The rewarded-video side of the ad facade. Until the ad SDK installs itself no video
// is ever ready, so a fetch shows the "not ready" alert and grants nothing.
class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual bool IsVideoReady() = 0;
  // Shows the video; `videoFinishCallback` runs when the player has earned the reward.
  virtual void ShowRewardedVideo(std::function<void()> videoFinishCallback) = 0;

  static RewardedVideo& Current();
  static void Install(RewardedVideo* video);  // not owned; nullptr: none ready
};

// The wand button: the count badge ("+" when no wand is left) and the clip played
// every 10 seconds of idleness.
class MagicWandButtonLogic {
 public:
  static constexpr float kAnimDuration = 10.f;
  static constexpr const char* animAdd = "animAdd";
  static constexpr const char* animTips = "animTips";

  float animDuration = kAnimDuration;
  double startTime = 0;
  std::string countText;

  // Restarts the timer; a gain (num > 0) leaves the text for the number effect.
  void UpdateCount(int num, double now);
  void resetCounter(double now) { startTime = now; }
  // The clip due now ("" when none), restarting the timer when one is due.
  std::string Tick(double now);
  enum class Click { fetchDialog, used, refused };
  // No wand left: the fetch dialog; otherwise the wand's use.
  static Click OnClick(MagicWand& wand);
  static std::string CountText();
};

// The fetch dialog.
class FetchMagicWandLogic {
 public:
  static constexpr const char* VIDEO_NOT_READY = "Video isn't ready yet.\nPlease try again later.";
  static constexpr const char* GET_MORE_TOMORROW = "Get more tomorrow";
  static constexpr const char* TIMES_LEFT_TODAY = "times left today";

  struct View {
    bool watchEnabled = false;  // uiEnabled shown, uiDisabled hidden
    std::string timesText;
  };

  std::function<void(const std::string& text)> showAlert;
  std::function<void()> showReward;  // opens the reward dialog
  std::function<void()> close;

  View BeforeShow();
  View UpdateView() const;
  // Refused with no fetch left; without a ready video shows the alert and closes.
  void OnWatchClick();

 private:
  void OnVideoFinished();
  int videoSerial_ = 0;
};

}  // namespace game
