/*
 * Plugs self-promotion into the ad facade by filling its hook slots with the functions below. An
 * advert crosses the hooks as a key: AvailableAd picks a picture, lets SelfAd::Serve remember it
 * and hands out the key, and both openers turn the key back into the picture through FindServed.
 * When an advert cannot be shown, the interstitial path reports it as closed and the quit path
 * falls back to the plain window. The hooks look up the SelfAd singleton when they are called and
 * cope with its absence.
 */
#include "game/sdk/selfad/ConnectSelfAd.h"

#include "engine/scene/Screen.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/selfad/AdRewardBoard.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

// Raised and lowered by the callbacks that OpenQuit sets, so the advert and the plain quit dialog
// share one flag.
bool quitDialogShowing = false;

// A dialog's layout for the screen's shape now: "NAME" upright, "NAME_L" on a wide screen.
std::string LayoutFor(const char* name) {
  const bool wide = engine::Screen::Orientation() == engine::ScreenOrientation::Landscape;
  return wide ? std::string(name) + "_L" : std::string(name);
}

// An advert for a placement: "interstitial" and "quit" pick any available app; any
// other placement is an icon's name and leads to that icon's app.
std::optional<SelfAdUnit> AvailableAd(const std::string& placement, bool portrait) {
  SelfAd* selfAd = SelfAd::Instance();
  if (!selfAd || !selfAd->inited) return std::nullopt;
  std::optional<SelfAdUnitDetail> detail;
  const SelfAdIconData* icon = nullptr;
  // An icon name that is not in the list leaves `icon` null and falls back to the pick by
  // placement name. The search has no break, so among entries of the same name the last one wins.
  if (placement != "interstitial" && placement != "quit")
    for (const SelfAdIconData& i : selfAd->selfAdIconList)
      if (i.icon == placement) icon = &i;
  detail = icon ? selfAd->GetAvaiableAd(*icon, portrait) : selfAd->GetAvaiableAd(placement, portrait);
  if (!detail) return std::nullopt;
  return SelfAdUnit{selfAd->Serve(*detail)};
}

std::optional<SelfAdUnitDetail> Detail(const SelfAdUnit& unit) {
  const SelfAd* selfAd = SelfAd::Instance();
  return selfAd ? selfAd->FindServed(unit.id) : std::nullopt;
}

// The adapter has reported the advert as opening: whatever happens here, exactly one
// "SELFAD_CLOSED" follows, so nothing waits for an advert that never closes.
void OpenAdsWindow(engine::Node* canvas, const SelfAdUnit& unit) {
  // Empty when the key is not remembered, which is then handled like a missing canvas.
  const std::optional<SelfAdUnitDetail> detail = Detail(unit);
  SelfAdInterstitial* window =
      (canvas && detail) ? UIDialog::Create<SelfAdInterstitial>(canvas, LayoutFor("UIAdsWindow")) : nullptr;
  if (!window) {
    TesvoUtils::Log("selfAd: UIAdsWindow could not be opened; the advert counts as closed");
    try {
      PubSub::Broadcast(SelfAdWrapper::SELFAD_CLOSED);
    } catch (const std::exception& e) {
      TesvoUtils::Log(std::string("SELFAD_CLOSED not delivered: ") + e.what());
    }
    return;
  }
  // The advert has to be set first, because ShowAdInterstitial reads the picture from it.
  window->SetAd(*detail);
  window->ShowAdInterstitial();
}

template <class T>
T* OpenQuit(engine::Node* canvas, const std::string& layout) {
  T* dialog = canvas ? UIDialog::Create<T>(canvas, layout) : nullptr;
  if (!dialog) return nullptr;
  dialog->beforeShowCallback = [] { quitDialogShowing = true; };
  // Keeps the node by value, so the callback does not reach into the dialog it is about to
  // destroy.
  dialog->afterCloseCallback = [node = dialog->node()] {
    quitDialogShowing = false;
    engine::Node::Destroy(node);
  };
  return dialog;
}

bool OpenQuitDialog(engine::Node* canvas, const std::optional<SelfAdUnit>& unit) {
  // A repeated request while a quit dialog is up counts as handled and opens no second one.
  if (quitDialogShowing) return true;
  const std::optional<SelfAdUnitDetail> detail = unit ? Detail(*unit) : std::nullopt;
  if (detail) {
    if (auto* quit = OpenQuit<SelfAdQuitDialog>(canvas, LayoutFor("UIAdQuit"))) {
      quit->SetAd(*detail);
      quit->ShowQuitDialog();
      return true;
    }
  }
  // Reached without an advert, with an unknown key, or when the advert dialog could not be
  // created.
  if (auto* plain = OpenQuit<UIQuitWindow>(canvas, "UIQuitWindow")) {
    plain->Show();
    return true;
  }
  return false;
}

}  // namespace

void ConnectSelfAd(AdSdk* sdk) {
  if (!sdk) sdk = AdSdk::Instance();
  if (!sdk) return;
  RegisterSelfAdDialogs();
  SelfAdSettings::ApplyResource("TesvoSDKConfig/selfad");
  // Copied once here; a later change to the facade's settings does not follow through to SelfAd.
  if (SelfAd* selfAd = SelfAd::Instance()) selfAd->applicationId = sdk->settings.applicationId;

  SelfAdHooks& hooks = SelfAdHooks::Current();
  hooks.init = [](const std::string& conf, const std::string& icon, const std::string& pic) {
    if (SelfAd* selfAd = SelfAd::Instance()) selfAd->Init(conf, icon, pic);
  };
  hooks.getAvailableAd = AvailableAd;
  hooks.openAdsWindow = OpenAdsWindow;

  sdk->hooks.openQuitDialog = OpenQuitDialog;
  sdk->hooks.isQuitDialogShowing = [] { return quitDialogShowing; };
  sdk->hooks.rewardBoardReady = [] {
    const SelfAd* selfAd = SelfAd::Instance();
    const AdRewardBoard* board = AdRewardBoard::Instance();
    return selfAd && selfAd->inited && board && board->inited;
  };
  SelfAdExitHooks::Current().sendToBack = [] {
    if (AdSdk* s = AdSdk::Instance()) s->SentToBack();
  };
}

}  // namespace TesvoSDK
