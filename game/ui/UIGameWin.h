// The win dialog: score, time and moves of the won game, today's and the all-time best,
// the new-record badge, the gift bar and the button row; SetData records the win
// everywhere it counts.
//
// Layout fields (child paths): uiScore, uiTime, uiMoves, uiTodayBest, uiRecord (texts),
// uiNewGameBtn, uiConformBtn (buttons), uiProgress (the gift bar), uiBtnParent (the
// button row), uiNewRecord (badge shown while a record plays), uiCrownList,
// uiRecordBar, uiRecordStar (lists of paths, look only).
#pragma once

#include <functional>
#include <vector>

#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Clock.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace UITesvo {

class UIGameWin : public engine::Behaviour {
 public:
  engine::Text* uiScore = nullptr;
  engine::Text* uiTime = nullptr;
  engine::Text* uiMoves = nullptr;
  engine::Text* uiTodayBest = nullptr;
  engine::Text* uiRecord = nullptr;
  engine::Button* uiNewGameBtn = nullptr;
  engine::Button* uiConformBtn = nullptr;
  std::vector<engine::Node*> uiCrownList, uiRecordBar, uiRecordStar;
  engine::Node* uiProgress = nullptr;
  engine::Node* uiBtnParent = nullptr;
  engine::Node* uiNewRecord = nullptr;
  int themeId = 0;
  // A new-record animation is playing: both buttons wait.
  bool playingAni = false;
  // The confirm action has a follow-up (crown or medal hand-off).
  bool playGetCrownAni = false;
  std::function<void()> confirmCallback;

  // Seconds the record animation holds the buttons.
  static constexpr float kWaitSeconds = 2.0f;

  void Show(bool show);
  bool IsShow() const { return node()->ActiveSelf(); }
  void SetData();
  void OnConfirmBtn();
  void OnNewGameBtn();
  void OnProgressCompleted();
  void OnGiftClaim();
  // The waiting routine has finished (or was never started).
  bool WaitDone() const { return waitId_ == 0; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void EaseIn();
  engine::Routine WaitAndReveal();
  void Reveal();
  void StopWaiting();
  bool bound_ = false;
  engine::RoutineId waitId_ = 0;
};

// Days in the month of `d` (leap years included).
int DaysInMonth(const engine::DateTime& d);

// The back key as the screen shell answers it: a shown win dialog is confirmed;
// otherwise the newest open dialog closes with animation. False when nothing took it.
bool HandleBackKey();

// Polls the back key every frame and hands it to HandleBackKey (until the screen
// controller does this itself).
class UIBackKey : public engine::Behaviour {
 protected:
  void Update() override;
};

}  // namespace UITesvo
