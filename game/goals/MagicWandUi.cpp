/*
 * Decides what the wand button and the fetch dialog show and do, reading the wand count and the
 * remaining fetches from DataMagicWand at each call. A click uses a wand through MagicWand or,
 * with none left, asks for the dialog. There a video is shown through the installed RewardedVideo,
 * and its callback reports the reward, tells the missions about it and adds one wand.
 */
#include "game/goals/MagicWandUi.h"

#include "engine/base/Log.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/core/Utils.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/goals/MagicWand.h"
#include "game/stats/DataStatistics.h"

namespace game {

namespace {

class NoVideo final : public RewardedVideo {
 public:
  bool IsVideoReady() override { return false; }
  void ShowRewardedVideo(std::function<void()>) override {}
};

// Not owned, so whoever installs a video must install nullptr or another one before destroying it.
RewardedVideo* installedVideo = nullptr;

}  // namespace

RewardedVideo& RewardedVideo::Current() {
  static NoVideo none;
  return installedVideo ? *installedVideo : static_cast<RewardedVideo&>(none);
}

void RewardedVideo::Install(RewardedVideo* video) {
  installedVideo = video;
}

// ---------------------------------------------------------------- button

std::string MagicWandButtonLogic::CountText() {
  const DataMagicWand* wands = DataMagicWand::Instance();
  const int count = wands ? wands->GetCount() : 0;
  return count <= 0 ? "+" : std::to_string(count);
}

// A gain only restarts the idle timer, while zero or a loss also rereads the badge at once.
void MagicWandButtonLogic::UpdateCount(int num, double now) {
  startTime = now;
  if (num > 0) return;
  countText = CountText();
}

// The timer restarts from now and not from the missed due time, so a late call yields one clip,
// not several. With a start of 100 and a duration of 10, 109.9 gives "" and 110 gives a clip.
std::string MagicWandButtonLogic::Tick(double now) {
  if (now - startTime < animDuration) return "";
  startTime = now;
  const DataMagicWand* wands = DataMagicWand::Instance();
  return (!wands || wands->GetCount() <= 0) ? animAdd : animTips;
}

MagicWandButtonLogic::Click MagicWandButtonLogic::OnClick(MagicWand& wand) {
  const DataMagicWand* wands = DataMagicWand::Instance();
  if (!wands || wands->GetCount() <= 0) return Click::fetchDialog;
  return wand.UseItem() ? Click::used : Click::refused;
}

// ---------------------------------------------------------------- fetch dialog

FetchMagicWandLogic::View FetchMagicWandLogic::BeforeShow() {
  GoalsAnalytics::Current().SendFlow(GoalsAnalytics::FLOW_WAND_SHOW);
  return UpdateView();
}

FetchMagicWandLogic::View FetchMagicWandLogic::UpdateView() const {
  View v;
  const DataMagicWand* wands = DataMagicWand::Instance();
  const int t = wands ? wands->GetTimes() : 0;
  v.watchEnabled = t > 0;
  v.timesText = t <= 0 ? TesvoGame::Utils::GetLocalizationValue(GET_MORE_TOMORROW)
                       : core::Format(TesvoGame::Utils::GetLocalizationValue(TIMES_LEFT_TODAY), t);
  return v;
}

void FetchMagicWandLogic::OnWatchClick() {
  DataMagicWand* wands = DataMagicWand::Instance();
  if (!wands || wands->GetTimes() <= 0) return;
  GoalsAnalytics& analytics = GoalsAnalytics::Current();
  analytics.ReportAdRequirement("rewardedVideo", "get_wand");
  RewardedVideo& video = RewardedVideo::Current();
  if (!video.IsVideoReady()) {
    analytics.SendSimple(GoalsAnalytics::VIDEO_NOT_LOADED);
    if (showAlert) showAlert(VIDEO_NOT_READY);
    if (close) close();
    return;
  }
  analytics.SendFlow(GoalsAnalytics::FLOW_WAND_OPEN);
  const int serial = ++videoSerial_;
  // The reward is granted once per video, however often the ad side reports it.
  video.ShowRewardedVideo([this, serial] {
    if (serial != videoSerial_) {
      engine::log::Warning("FetchMagicWand: a video reported its reward twice; granted once");
      return;
    }
    // Moving the serial on makes this callback stale: the first click takes 1, its reward raises
    // the counter to 2, and a second report still carrying 1 is dropped above.
    ++videoSerial_;
    OnVideoFinished();
  });
}

void FetchMagicWandLogic::OnVideoFinished() {
  if (DataStatistics* data = DataStatistics::Instance()) data->AddMagicWandViaVideoTimes(false);
  GoalsAnalytics& analytics = GoalsAnalytics::Current();
  analytics.GetResource("Wand", 1, "Reward", "Ads");
  analytics.SendFlow(GoalsAnalytics::FLOW_WAND_FINISHED);
  if (showReward) showReward();
  // MissionManager advances its video mission on this broadcast. A listener that throws is only
  // logged, because the wand is added further down and must still reach the player.
  try {
    Messenger::Broadcast(MissionDefine::VideoAds);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("FetchMagicWand: VideoAds broadcast failed: ") + e.what());
  }
  if (DataMagicWand* wands = DataMagicWand::Instance()) wands->Fetch(1);
  if (close) close();
}

}  // namespace game
