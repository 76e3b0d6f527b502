// The win-gift bar of the win dialog and its gift box. The bar fills one step per won
// game; when it is full the box opens and gives one magic wand, doubled to two for
// watching a rewarded video.
//
// UIGiftProgress ("Prefabs/UIGiftProgress") layout fields: uiProgressNumber (text),
//   uiBar (the fill, left-pivoted, full at totalWidth), anim (node carrying the
//   Animation with the box-opening clip "GiftOpen"), uiGift (optional: path of the
//   UIGiftGet), uiCheck (the tick).
// UIGiftGet ("Prefabs/UIGiftGet") layout fields: anim (node carrying the Animator with
//   "GetGift", "Close", "ItemAdd"), uiWatch (the watch-video button), uiNumber (text),
//   btnCollect (the collect button).
//
// Connecting it to the win dialog: ConnectGiftBar(win) below.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"

namespace engine {
class Animation;
class Animator;
class Button;
class Text;
class Node;
}  // namespace engine

namespace UITesvo {

class UIGameWin;
class UIGiftGet;
struct UIGameLink;

class UIGiftProgress : public engine::Behaviour {
 public:
  static constexpr const char* GIFT_PROGRESS_ANIM_COMPLETED = "gift_progress_anim_completed";
  static constexpr const char* GIFT_PROGRESS_FULL = "gift_progress_full";
  static constexpr const char* GIFT_REWARD_CLAIM = "gift_reward_claim";
  static constexpr const char* kOpenClip = "GiftOpen";

  engine::Text* uiProgressNumber = nullptr;
  engine::Node* uiBar = nullptr;
  engine::Animation* anim = nullptr;
  UIGiftGet* uiGift = nullptr;
  engine::Node* uiCheck = nullptr;
  bool isActive = false;
  int levelScore1 = 10;
  int levelScore2 = 25;
  int levelScore3 = 50;
  float totalWidth = 450.f;
  float targetWidth = 0, curWidth = 0, startWidth = 0;
  float animDuration = 0.8f;
  double startTime = 0;

  // Steps of the bar for a count of won games: 2 up to levelScore1, 3 up to
  // levelScore2, 7 beyond.
  static int TotalProgressFor(int winTimesForGift, int levelScore1 = 10, int levelScore2 = 25);

  void Show();
  void Hide();
  // One more step (saved at once); the bar grows to it over animDuration.
  void StartProgress();
  int GetTotalProgress() const;
  void UpdateText(int progress, int total);
  void SetProgress();
  void ResetGiftBox();
  void SetBoxChecked();
  // The bar reached its step: a full bar opens the box, gives one wand and starts
  // again from 0; the win dialog hears "gift_progress_anim_completed" in every case.
  void OnProgressAnimCompleted();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Bind();
  // The end of a step; `seen`: the bar is on screen, so a full bar opens its box.
  void Complete(bool seen);
  bool bound_ = false;
};

class UIGiftGet : public engine::Behaviour {
 public:
  static constexpr const char* FLOW_SHOW = "Flow_DubbleReward:Show";
  static constexpr const char* FLOW_OPEN = "Flow_DubbleReward:Open";
  static constexpr const char* FLOW_FINISHED = "Flow_DubbleReward:Finished";

  engine::Animator* anim = nullptr;
  engine::Node* uiWatch = nullptr;
  engine::Text* uiNumber = nullptr;
  engine::Button* btnCollect = nullptr;
  // Shows the "video not ready" alert (default: a log line).
  std::function<void(const std::string& text)> showAlert;
  // The chance that the double-reward offer shows when a video is ready.
  float watchChance = 0.5f;

  void Show();
  void OnCollectClick() { Close(); }
  void OnWatchClick();
  void Close();
  bool DoubledThisShow() const { return doubled_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Bind();
  void OnVideoFinished();
  void Play(const char* state);
  bool bound_ = false;
  bool doubled_ = false;
  bool closing_ = false;
  bool shown_ = false;
  // Each shown offer pays its video once, however often the ad side reports it.
  int videoSerial_ = 0;
};

// Connects a gift bar to the win dialog: the bar inside the dialog (nested from
// "Prefabs/UIGiftProgress", or instantiated into its `uiProgress` node when the dialog
// carries only a placeholder), the gift box from "Prefabs/UIGiftGet" over the dialog,
// and the game link's giftProgressStart / giftClaimTick hooks. Returns the bar (null,
// logged, when the layouts are missing).
UIGiftProgress* ConnectGiftBar(UIGameWin& win);
// The two halves of ConnectGiftBar: building the bar and the box (null, logged, when
// the layouts are missing), and pointing the game link's hooks at a bar (left empty
// without one).
UIGiftProgress* BuildGiftBar(UIGameWin& win);
void ConnectGiftLink(UIGameLink& link, UIGiftProgress* bar);

}  // namespace UITesvo
