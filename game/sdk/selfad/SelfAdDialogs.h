// The self-promotion dialogs and the main-screen icon.
//
// SDK dialogs (TesvoSDK::UIDialog), created by layout name under the ad canvas:
//   SelfAdInterstitial  "UIAdsWindow": a full-screen picture of a promoted app and a close
//                       button. Fields "uiAdImage", "uiAdTag", "uiCloseBtn". When it has
//                       closed it broadcasts "SELFAD_CLOSED" on the SDK bus (the "own"
//                       adapter reports ad_closed) and destroys itself.
//   AdOwn               the same dialog under another name.
//   SelfAdQuitDialog    "UIAdQuit": the quit question with a promoted app's picture.
//                       Fields "uiAdImage", "uiCloseBtn", "uiMoreBtn", "uiExitBtn", "uiChild".
//   UIQuitWindow        "UIQuitWindow": the plain quit question. Fields "uiCloseBtn",
//                       "uiExitBtn".
// Game-side views:
//   UIAdIconNewGame     the icon button the main screen places: field "uiIconNewGame".
//   UITipQuit           the game's own quit dialog (UITesvo::UIDialog): field "uiQuitBtn",
//                       "uiCloseBtn".
//
// Tapping a picture opens the store address through engine/platform/services StoreLinks
// (only market:// and https:// addresses). Leaving the application goes through
// `sendToBack` / `quitApplication`, which the lead connects.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/core/Callback.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "game/ui/UIDialog.h"

namespace TesvoSDK {

// Shows the picture file at `path` ("file://" prefix allowed) on `image`; false (picture
// cleared) when it is not a readable PNG or JPEG.
bool ShowLocalPicture(engine::Image* image, const std::string& path);

// Opens a store address when it is a market:// or https:// one; false (logged) otherwise.
bool OpenStoreAddress(const std::string& url);

// Where the self-promotion dialogs leave the game. Defaults log a line; the game's
// composition root connects both.
struct SelfAdExitHooks {
  std::function<void()> sendToBack;       // the application goes to the background
  std::function<void()> quitApplication;  // the application ends
  static SelfAdExitHooks& Current();
  static SelfAdExitHooks Defaults();
};

class SelfAdInterstitial : public UIDialog {
 public:
  static constexpr const char* EVENT_ICON_CLICK = "selfAdIconClick";
  static inline const char* const appTagName[] = {"ad_tip_hot", "ad_tip_new", "ad_tip_free"};

  engine::Image* uiAdImage = nullptr;
  engine::Node* uiAdTag = nullptr;
  engine::Button* uiCloseBtn = nullptr;
  std::optional<SelfAdUnitDetail> adUnit;

  void SetAd(const SelfAdUnitDetail& unit) { adUnit = unit; }
  void ShowAdInterstitial();
  void OnAdClick();
  void OnCloseBtn() { Close(); }
  // The Android back key while the dialog is up.
  void OnBackKey();

 protected:
  void Awake() override { Bind(); }
  void AfterClose() override;
  void Bind();

 private:
  bool bound_ = false;
  bool closedOnce_ = false;
};

class AdOwn : public SelfAdInterstitial {};

class SelfAdQuitDialog : public UIDialog {
 public:
  engine::Image* uiAdImage = nullptr;
  engine::Button* uiCloseBtn = nullptr;
  engine::Button* uiMoreBtn = nullptr;
  engine::Button* uiExitBtn = nullptr;
  engine::Node* uiChild = nullptr;
  std::optional<SelfAdUnitDetail> adUnit;

  void SetAd(const SelfAdUnitDetail& unit) { adUnit = unit; }
  void ShowQuitDialog();
  void OnAdClick();
  void OnExitBtn();
  void onCancelBtn() { Close(); }

 protected:
  void Awake() override { Bind(); }
  void Bind();

 private:
  bool bound_ = false;
};

class UIQuitWindow : public UIDialog {
 public:
  void Exit();

 protected:
  void Awake() override;
};

}  // namespace TesvoSDK

namespace UITesvo {

// The main-screen icon: shown in portrait ("ui_layout_changed" 0), hidden otherwise.
class UIAdIconNewGame : public engine::Behaviour {
 public:
  static constexpr const char* SELF_AD_ICON_REFRESH = "SelfAdIconRefresh";

  engine::Image* uiIconNewGame = nullptr;
  std::optional<TesvoSDK::SelfAdIconData> data;

  // Asks the game to show the self-promotion advert of this icon (ends in
  // AdSdk::ShowSelfAd(icon name, portrait)). The default logs a line.
  std::function<void(const TesvoSDK::SelfAdIconData& icon)> showSelfAdForIcon;
  // Records the native analytics event with the icon's name. The default logs a line.
  std::function<void(const std::string& event, const std::string& name)> recordEvent;

  void SetData(const TesvoSDK::SelfAdIconData& icon);
  void Show();
  void Hide();
  void OnIconClick();
  void UpdateLayout(int orientation);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine RefreshLater();
  core::Callback<int> layoutHandler_;
};

// The game's own quit question.
class UITipQuit : public UIDialog {
 public:
  void QuitGame();

 protected:
  void Awake() override;
};

}  // namespace UITesvo

namespace TesvoSDK {
// Registers the dialogs above with the layout loader (call once, e.g. in UIControl::Awake).
void RegisterSelfAdDialogs();
}  // namespace TesvoSDK
