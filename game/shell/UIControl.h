// The screen controller of the main scene: it owns the bars and the dialogs in both
// orientation copies (index 0 portrait, 1 landscape), switches between the copies
// when the screen turns and answers the back key. The composition root (GameWiring)
// joins it to the table controller and the SDK. One per run: UIControl::Instance.
#pragma once

#include <array>
#include <string>

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Screen.h"
#include "game/analytics/InviteFlow.h"
#include "game/core/Callback.h"
#include "game/daily/DailyDialogs.h"

namespace TesvoSDK {
class UIRateBox;
}
namespace TesvoGame {
class UITipInvite;
}

namespace UITesvo {

class UIBottom;
class UITop;
class UIGameTipBox;
class UIStatistics;
class UIGameWin;
class UIAlert;
class UIFetchMagicWand;
class UIMagicWandReward;
class UIMagicWandEffect;
class UIGoals;
class UIGoalsGuide;
class UIGiftProgress;
class UIOption;
class UITheme;

class UIControl : public engine::Behaviour {
 public:
  static UIControl* Instance;
  // The main screen's sprites by name (the interface atlas): medals, icons.
  static engine::SpritePtr GetSprite(const std::string& spriteName);
  // The canvas size in layout units for a window of `screen` pixels.
  static engine::Vec2 CanvasSizeFor(engine::Vec2 screen, bool portrait);

  std::array<UIBottom*, 2> uiBottom{};
  std::array<UITop*, 2> uiTop{};
  std::array<UIGameTipBox*, 2> uiGameTipBox{};
  std::array<UIStatistics*, 2> uiStatistics{};
  UIGameWin* uiGameWin = nullptr;
  UIAlert* uiAlert = nullptr;
  // The wand's dialogs, one copy for both orientations.
  UIFetchMagicWand* uiFetchMagicWand = nullptr;
  UIMagicWandReward* uiMagicWandReward = nullptr;
  // The wand's flight and glow over the table (made when the table is connected).
  UIMagicWandEffect* uiMagicWandEffect = nullptr;
  std::array<UIGoals*, 2> uIGoals{};
  std::array<UIGoalsGuide*, 2> uiGoalsGuide{};
  UIGiftProgress* uiGiftProgress = nullptr;  // inside the win dialog
  std::array<UIOption*, 2> uiOption{};
  std::array<UITheme*, 2> uithemes{};
  // The daily screens: calendar, notice, seven-day screen, score board.
  DailyDialogs daily;
  // The SDK's rate box per orientation (behind the win dialog's rate hook), the
  // invitation dialog and the invitation flow it serves.
  std::array<TesvoSDK::UIRateBox*, 2> uiRateBox{};
  TesvoGame::UITipInvite* uiTipInvite = nullptr;
  TesvoGame::InviteFlow inviteFlow;

  int currentOrientation() const { return currentOrientation_; }
  UIBottom* bottom() const { return uiBottom[currentOrientation_]; }

  // Starts watching the device and applies the orientation setting.
  void Init();
  void ChangeOrientation(int myOrientation);
  void ChangeUILayout(int myOrientation);
  void ChangePortraitLayout();
  void ChangeLandscapeLayout();
  void HideAndShowDialogs(int from, int to);
  void OnOrientationChange(engine::DeviceOrientation deviceOrient);
  void AutoStartGame();
  void ShowGameMenu();
  void ChangeHandedLayout();
  // The back key: an SDK dialog that is up takes it first (the rate box, the
  // self-promotion advert, the SDK's quit dialogs); then a shown win dialog is
  // confirmed, else the newest dialog closes; with nothing open the player is asked
  // before leaving (AskBeforeLeaving).
  bool OnEscapeKeyDown();
  // The game is saved and, with a game under way, the come-back reminder set; then
  // the SDK's quit dialog with a promoted app when the SDK has one to show, else the
  // game's own quit question.
  void AskBeforeLeaving();
  // Opens the win dialog with the won game's figures (the table controller's onWin).
  void ShowWinDialog();
  // The top bar's buttons: the options dialog and the goals help of orientation `index`.
  void ShowOptions(int index);
  void ShowGoalsHelp(int index);
  // Asks before leaving the game; a yes saves and quits.
  void PromptQuitGame();
  // The daily calendar of the current orientation; the once-a-day notice.
  void ShowDailyCalendar();
  void ShowDailyNotice();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildInterface();
  void BuildGoals(engine::Node* root);
  void BuildOptions(engine::Node* root);
  void BuildDaily(engine::Node* root);
  void OnDailyWinCrown(const engine::DateTime& date, bool topScore);
  void OnDailyWinMedal(int days);
  void OnSevenDayWinCrown(int dayIndex);
  void BuildWandEffect();
  void TellIfProgressIsNotSaved();
  void ConnectSdk(engine::Node* root);
  // The back key closes an open rate box first (SDK dialogs do not close themselves).
  bool CloseRateBox();
  // The self-promotion advert or an SDK quit dialog that is up takes the back key.
  bool CloseSdkAdDialog();
  // Opens the SDK's quit dialog when it has a promoted app to show; false otherwise.
  bool ShowSdkQuitDialog();
  void SetReferenceResolution(bool portrait);
  void TurnOptionsWithTheirPickers(int from, int to);

  int currentOrientation_ = 0;
  int orientationListener_ = -1;
  bool initialised_ = false;
  bool turnMissed_ = false;
  // The window size the canvas was last fitted to: any other size fits it again.
  engine::Vec2 fittedScreen_;
};

}  // namespace UITesvo
