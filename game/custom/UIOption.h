// The options dialog: switches for sound, draw three, automatic hints and the
// left-handed layout, the three-way orientation choice, previews of the chosen
// backdrop, card back and card-face style with buttons that open their pickers, the
// language picker and a quit button.
//
// Every switch writes its setting and saves at once; opening the dialog writes
// nothing (the switches are set from the settings, and the hand and orientation
// handlers are also held off while that happens).
//
// Layout fields: uiConfirm (close button), uiOrientation ([portrait, landscape,
//   follow-the-device] toggles), uiSound, uiDraw3, uiHint, uiLeftHand (toggles),
//   uiBackdropBtn, uiCardBackBtn, uiCardFrontBtn, uiLanguageBtn, uiQuitBtn (buttons),
//   uiContactUsBtn, uiInviteBtn (optional buttons), uiBackdropTexture,
//   uiCardBackSprite, uiCardFrontSprite, uiLanguageSprite (images), uiLanguageName
//   (optional text), and the pickers the buttons open: uiLanguage
//   (UISelectLanguage), uiBackdrop, uiCardBack, uiCardFront (dialogs; optional).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/resources/Sprite.h"
#include "game/custom/CustomUiSupport.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UISelectLanguage;

class UIOption : public UIDialog {
 public:
  engine::Button* uiConfirm = nullptr;
  std::array<engine::Toggle*, 3> uiOrientation{};
  engine::Toggle* uiSound = nullptr;
  engine::Toggle* uiDraw3 = nullptr;
  engine::Toggle* uiHint = nullptr;
  engine::Toggle* uiLeftHand = nullptr;
  engine::Button* uiBackdropBtn = nullptr;
  engine::Button* uiCardBackBtn = nullptr;
  engine::Button* uiCardFrontBtn = nullptr;
  engine::Button* uiLanguageBtn = nullptr;
  engine::Button* uiContactUsBtn = nullptr;
  engine::Button* uiInviteBtn = nullptr;
  engine::Button* uiQuitBtn = nullptr;
  UISelectLanguage* uiLanguage = nullptr;
  UIDialog* uiBackdrop = nullptr;
  UIDialog* uiCardBack = nullptr;
  UIDialog* uiCardFront = nullptr;
  engine::Image* uiCardBackSprite = nullptr;
  engine::Image* uiCardFrontSprite = nullptr;
  engine::Image* uiLanguageSprite = nullptr;
  engine::Image* uiBackdropTexture = nullptr;
  engine::Text* uiLanguageName = nullptr;
  int leftHanded = 0;
  int orientation = 2;
  bool isToggleValueIniting = false;

  // ---- what the dialog asks of the rest of the game (each logs a line until set) ----
  // The table controller's quit prompt.
  std::function<void()> quitGame;
  // The screen shell takes the new orientation setting (0 portrait, 1 landscape,
  // 2 follow the device).
  std::function<void(int orientation)> changeOrientation;
  // The screen shell re-lays out the bars for the hand setting.
  std::function<void()> changeHandedLayout;
  std::function<void()> contactUs;
  std::function<void()> invite;
  FlowSink sendFlow = DefaultFlowSink("UIOption");

  // Toggle handlers: each reads its toggle and stores a differing value at once.
  void OnSoundChange(bool isOn);
  void OnDraw3Change(bool isOn);
  void OnHintChange(bool isOn);
  void OnLeftHandChange(bool isOn);
  void OnOrientationChange(bool isOn);

  void OnQuitBtn();
  void OnLanguageBtn();
  void OnBackdropBtn();
  void OnCardBackBtn();
  void OnCardFrontBtn();
  void OnCloseBtn() { Close(true); }

  // Preview refreshes (each also reports the shown choice).
  void SetBackdrop();
  void SetCardBack();
  void SetCardFront();
  // The language picker's after-show callback, and the language preview.
  void SetLanguage();

  static engine::SpritePtr GetSprite(const std::string& spriteName) { return CachedSprite(spriteName); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void BeforeShow() override;
  // Pickers opened from here close with it, so they never linger in the list of open
  // dialogs behind a hidden options dialog.
  void AfterClose() override;

 private:
  void Bind();
  void Listen(bool on);
  void SetTogglesFromSettings();
  engine::Routine SetOrientationNextFrame();
  static void Open(UIDialog* picker, const char* name);

  bool bound_ = false;
  bool listening_ = false;
  engine::RoutineId orientationRoutine_ = 0;
};

}  // namespace UITesvo
