// The rate prompt's and the consent's dialogs.
//
// SDK dialogs (TesvoSDK::UIDialog):
//   UIRateBox            five star toggles and a close button; the box a won game opens
//                        when RateController::IsShowRate() says so. Layout fields:
//                        "uiStars" (node whose children are the star toggles, in order;
//                        each toggle's checkmark is its star image), "uiCloseBtn".
//   UITipRate            the same idea with an immediate rating; "mStars", "uiCloseBtn".
//   UIRate               nothing of its own.
//   UIGDPRConfirmDialog  the consent dialog the ad start-up opens; "mAgreeBtn",
//                        "mDisagreeBtn". Registered as "TesvoSDK.UIGDPRConfirmDialog".
// Game dialogs (UITesvo::UIDialog):
//   UIRateTipBox         "later" / "rate" buttons: "uiLaterBtn", "uiRateBtn".
//   UIGDPRConfirmDialog  the game's copy of the consent dialog, same fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "game/ui/UIDialog.h"

namespace TesvoSDK {

enum class RateType : int { game_win = 0, unlock = 1 };

class UIRateBox : public UIDialog {
 public:
  static constexpr int RATE_NOTICE_OFF = 0;
  static constexpr int RATE_NOTICE_1 = 1;
  static constexpr int RATE_NOTICE_2 = 5;
  static constexpr int RATE_NOTICE_3 = 10;

  std::vector<engine::Node*> uiStarList;
  std::vector<engine::Toggle*> uiStarBGList;
  engine::Button* uiCloseBtn = nullptr;
  RateType type = RateType::game_win;

  // Shows the game's message box with a text (thanks for a low rating). Set by the
  // screen controller; the default only logs.
  std::function<void(const std::string& text)> showMessage;

  void OnStarClick(bool isOn, int star);
  void OnCloseBtn();
  void SetType(RateType t) { type = t; }

 protected:
  void Awake() override { Bind(); }
  void BeforeShow() override;
  void AfterShow() override;

 private:
  void Bind();
  bool bound_ = false;
};

class UITipRate : public UIDialog {
 public:
  std::vector<engine::Toggle*> mStars;
  bool init = false;

  void Init();
  void Star() {}
  void StarOne(bool ison) { StarMark(ison ? 1 : 0); }
  void StarTwo(bool ison) { StarMark(ison ? 2 : 0); }
  void StarThree(bool ison) { StarMark(ison ? 3 : 0); }
  void StarFour(bool ison) { StarMark(ison ? 4 : 0); }
  void StarFive(bool ison) { StarMark(ison ? 5 : 0); }
  // A star turned on (num > 0) rates after a short pause and closes.
  void StarMark(int num);
  void OnCloseClick() { Close(); }

 protected:
  void Awake() override;
  void BeforeShow() override;
  void BeforeClose() override;

 private:
  engine::Routine RateAfterPause(int star);
};

class UIRate : public UIDialog {};

class UIGdpr : public engine::Behaviour {};

class UIGDPRConfirmDialog : public UIDialog {
 public:
  engine::Button* mDisagreeBtn = nullptr;
  engine::Button* mAgreeBtn = nullptr;

  void ClickAgree();
  void ClickDisagree();

 protected:
  void Awake() override { Bind(); }
  void BeforeShow() override;
  void AfterClose() override;

 private:
  void Bind();
  bool bound_ = false;
};

}  // namespace TesvoSDK

namespace UITesvo {

class UIRateTipBox : public UIDialog {
 public:
  static constexpr int RATE_NOTICE_OFF = 0;
  static constexpr int RATE_NOTICE_1 = 2;
  static constexpr int RATE_NOTICE_2 = 7;
  static constexpr int RATE_NOTICE_3 = 10;

  engine::Button* uiLaterBtn = nullptr;
  engine::Button* uiRateBtn = nullptr;
  TesvoSDK::RateType type = TesvoSDK::RateType::game_win;

  // Opens the store page (the ad facade's ShowRate). The default opens it through the
  // SDK's rate controller, which does the same.
  std::function<void()> showRate;

  void OnLaterBtn();
  void OnRateBtn();
  void SetType(TesvoSDK::RateType t) { type = t; }

 protected:
  void Awake() override { Bind(); }
  void BeforeShow() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};

class UIGDPRConfirmDialog : public UIDialog {
 public:
  engine::Button* mDisagreeBtn = nullptr;
  engine::Button* mAgreeBtn = nullptr;

  void ClickAgree();
  void ClickDisagree();

 protected:
  void Awake() override { Bind(); }
  void BeforeShow() override;
  void AfterClose() override;

 private:
  void Bind();
  bool bound_ = false;
};

}  // namespace UITesvo

namespace TesvoSDK {
void ShowSentence(const engine::Behaviour& b);
// A won game's rate opportunity: counts it and, when it is due, opens `box` as the
// after-win rate box. True when the box opened. (The win dialog's rate hook.)
bool OfferRateBox(UIRateBox* box);
// Makes every dialog above nameable in layouts (call once before instantiating them;
// the screen controller's Awake is the place).
void RegisterSdkServiceDialogs();
}  // namespace TesvoSDK
