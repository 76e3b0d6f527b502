/*
 * Shows promoted apps in dialogs and on the main-screen icon, and carries taps on to the store or
 * out of the game. For the SDK's advert dialogs the caller sets the advert first and then calls
 * the show method, which binds the layout's fields, loads the local picture and opens the dialog.
 * Store taps pass through OpenStoreAddress, and leaving the game goes through the shared
 * SelfAdExitHooks. Event broadcasts are guarded, so a throwing listener cannot stop the closing,
 * store or quit step that follows.
 */
#include "game/sdk/selfad/SelfAdDialogs.h"

#include "engine/platform/services/StoreLinks.h"
#include "engine/resources/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Registry.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/SelfAdWrapper.h"
#include "game/sdk/selfad/AdRewardBoard.h"
#include "game/sdk/services/TesvoUtils.h"
#include "game/ui/UIFields.h"

namespace TesvoSDK {
namespace {

// Null both when the layout lacks the field and when its node carries no Image, so callers have to
// allow for null.
engine::Image* ImageField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = UITesvo::OptionalNode(b, field);
  return n ? n->GetComponent<engine::Image>() : nullptr;
}

void SafePubSub(const char* name) {
  try {
    PubSub::Broadcast(name);
  } catch (const std::exception& e) {
    TesvoUtils::Log(std::string(name) + " not delivered: " + e.what());
  }
}

}  // namespace

SelfAdExitHooks SelfAdExitHooks::Defaults() {
  return {[] { TesvoUtils::Log("selfAd: no send-to-back is connected; the game stays in front"); },
          [] { TesvoUtils::Log("selfAd: no application quit is connected; the game keeps running"); }};
}

// Built from the defaults on first use and handed out by reference, so that assigning a member
// connects it for all the dialogs.
SelfAdExitHooks& SelfAdExitHooks::Current() {
  static SelfAdExitHooks hooks = Defaults();
  return hooks;
}

bool ShowLocalPicture(engine::Image* image, const std::string& path) {
  if (!image) return false;
  std::string file = path;
  for (const char* prefix : {"file:///", "file://"}) {
    if (file.rfind(prefix, 0) == 0) {
      file = "/" + file.substr(std::string(prefix).size());
      if (file.rfind("//", 0) == 0) file.erase(0, 1);
      break;
    }
  }
  int w = 0;
  int h = 0;
  if (file.empty() || !engine::ReadPictureSize(file, w, h) || w <= 0 || h <= 0) {
    TesvoUtils::Log("selfAd: the picture '" + path + "' cannot be loaded; left empty");
    // Clears the image so that an earlier advert's picture does not stay up for the wrong app.
    image->SetSprite(nullptr);
    return false;
  }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = file;
  sprite->texture = std::make_shared<engine::Texture>(file, engine::Vec2{float(w), float(h)});
  // The sprite covers the whole texture: a picture of 512 by 256 gets the rect 0, 0, 512, 256.
  sprite->rect = {0, 0, float(w), float(h)};
  image->SetSprite(sprite);
  // The layout's colour stands in while there is no picture; the picture itself is
  // drawn as it is, not tinted with it.
  image->SetColor({1, 1, 1, image->GetColor().a});
  return true;
}

bool OpenStoreAddress(const std::string& url) {
  if (!IsOpenableStoreUrl(url)) {
    TesvoUtils::Log("selfAd: the store address is not a market:// or https:// address; not opened");
    return false;
  }
  engine::platform::services::StoreLinks::Current().Open(url);
  return true;
}

// ---------------------------------------------------------------- SelfAdInterstitial

void SelfAdInterstitial::Bind() {
  // Both Awake and ShowAdInterstitial call this. Without the guard the listeners would be added
  // twice and one tap would run its action twice.
  if (bound_) return;
  bound_ = true;
  uiAdImage = ImageField(*this, "uiAdImage");
  uiAdTag = UITesvo::OptionalNode(*this, "uiAdTag");
  uiCloseBtn = UITesvo::ButtonField(*this, "uiCloseBtn");
  if (uiCloseBtn) uiCloseBtn->onClick.AddListener([this] { OnCloseBtn(); });
  UITesvo::WireButton(*this, "uiAdImage", [this] { OnAdClick(); });
}

void SelfAdInterstitial::ShowAdInterstitial() {
  Bind();
  // The parts stay hidden while the picture is swapped. The image and close button come back even
  // if loading fails, so the player can still close the dialog.
  UITesvo::SetActiveOf(uiAdImage, false);
  UITesvo::SetActiveOf(uiAdTag, false);
  UITesvo::SetActiveOf(uiCloseBtn, false);
  if (adUnit) ShowLocalPicture(uiAdImage, adUnit->texture);
  UITesvo::SetActiveOf(uiAdImage, true);
  UITesvo::SetActiveOf(uiCloseBtn, true);
  Show();
}

void SelfAdInterstitial::OnAdClick() {
  if (!adUnit) return;
  try {
    PubSub::Broadcast(EVENT_ICON_CLICK, *adUnit);
  } catch (const std::exception& e) {
    TesvoUtils::Log(std::string("selfAdIconClick not delivered: ") + e.what());
  }
  // Runs even when the broadcast failed. The dialog itself stays open after the tap.
  OpenStoreAddress(adUnit->url);
}

void SelfAdInterstitial::OnBackKey() {
  if (GetDialogActiveSelf()) Close();
}

// Exactly one "SELFAD_CLOSED" per dialog, however often Close() is called; the adapter
// creates a new dialog for the next advert.
void SelfAdInterstitial::AfterClose() {
  if (closedOnce_) return;
  // Set before the broadcast, so a listener that leads back here stops at the check above.
  closedOnce_ = true;
  // Comes before the destruction, so the dialog still exists while the listeners run.
  SafePubSub(SelfAdWrapper::SELFAD_CLOSED);
  engine::Node::Destroy(node());
}

// ---------------------------------------------------------------- SelfAdQuitDialog

void SelfAdQuitDialog::Bind() {
  // Guards against double listeners, as Awake and ShowQuitDialog both bind.
  if (bound_) return;
  bound_ = true;
  uiAdImage = ImageField(*this, "uiAdImage");
  uiChild = UITesvo::OptionalNode(*this, "uiChild");
  uiCloseBtn = UITesvo::ButtonField(*this, "uiCloseBtn");
  uiMoreBtn = UITesvo::ButtonField(*this, "uiMoreBtn");
  uiExitBtn = UITesvo::ButtonField(*this, "uiExitBtn");
  if (uiCloseBtn) uiCloseBtn->onClick.AddListener([this] { onCancelBtn(); });
  // Has the same effect as the close button: the dialog goes and the player stays in the game.
  if (uiMoreBtn) uiMoreBtn->onClick.AddListener([this] { onCancelBtn(); });
  if (uiExitBtn) uiExitBtn->onClick.AddListener([this] { OnExitBtn(); });
  UITesvo::WireButton(*this, "uiAdImage", [this] { OnAdClick(); });
}

void SelfAdQuitDialog::ShowQuitDialog() {
  Bind();
  // Hiding the container covers the picture change; it is shown again whether or not the picture
  // loaded.
  UITesvo::SetActiveOf(uiChild, false);
  if (adUnit) ShowLocalPicture(uiAdImage, adUnit->texture);
  UITesvo::SetActiveOf(uiChild, true);
  Show();
}

void SelfAdQuitDialog::OnAdClick() {
  if (adUnit) OpenStoreAddress(adUnit->url);
}

void SelfAdQuitDialog::OnExitBtn() {
  // Closing can destroy this dialog through the callback set in OpenQuit, so the lines after it
  // use only the shared hooks and no members.
  Close();
  if (auto& back = SelfAdExitHooks::Current().sendToBack) back();
}

// ---------------------------------------------------------------- UIQuitWindow

void UIQuitWindow::Awake() {
  UITesvo::WireButton(*this, "uiCloseBtn", [this] { Close(); });
  UITesvo::WireButton(*this, "uiExitBtn", [this] { Exit(); });
}

void UIQuitWindow::Exit() {
  Close();
  // An empty hook is skipped, in which case the button merely closes the window.
  if (auto& back = SelfAdExitHooks::Current().sendToBack) back();
}

}  // namespace TesvoSDK

namespace UITesvo {

// ---------------------------------------------------------------- UIAdIconNewGame

void UIAdIconNewGame::Awake() {
  if (engine::Node* n = OptionalNode(*this, "uiIconNewGame"))
    uiIconNewGame = n->GetComponent<engine::Image>();
  WireButton(*this, "uiIconNewGame", [this] { OnIconClick(); });
  // Fills in only what is still empty, so functions assigned before Awake are kept. OnIconClick
  // calls both without checking them and relies on this.
  if (!showSelfAdForIcon)
    showSelfAdForIcon = [](const TesvoSDK::SelfAdIconData& icon) {
      TesvoSDK::TesvoUtils::Log("UIAdIconNewGame: no self-promotion advert is connected for " + icon.icon);
    };
  if (!recordEvent)
    recordEvent = [](const std::string& event, const std::string& name) {
      TesvoSDK::TesvoUtils::Log("UIAdIconNewGame: no analytics connected for " + event + " " + name);
    };
  try {
    // The handler is kept because OnDestroy needs it to unsubscribe; the lambda holds `this` and
    // must not outlive the view. If subscribing throws, the icon still works but no longer follows
    // the orientation.
    layoutHandler_ = Messenger::AddListener(EventDefine::UI_LAYOUT_CHANGED,
                                            core::Callback<int>([this](int o) { UpdateLayout(o); }));
  } catch (const std::exception& e) {
    TesvoSDK::TesvoUtils::Log(std::string("UIAdIconNewGame cannot follow the layout: ") + e.what());
  }
}

void UIAdIconNewGame::OnDestroy() {
  if (layoutHandler_) Messenger::RemoveListener(EventDefine::UI_LAYOUT_CHANGED, layoutHandler_);
}

void UIAdIconNewGame::SetData(const TesvoSDK::SelfAdIconData& icon) {
  data = icon;
  // Expects an icon that has finished loading, since only then does iconUrl hold a local path
  // instead of a download address.
  TesvoSDK::ShowLocalPicture(uiIconNewGame, icon.iconUrl);
}

void UIAdIconNewGame::Show() {
  node()->SetActive(true);
}
void UIAdIconNewGame::Hide() {
  node()->SetActive(false);
}

void UIAdIconNewGame::UpdateLayout(int orientation) {
  if (orientation == 0)
    Show();
  else
    Hide();
}

void UIAdIconNewGame::OnIconClick() {
  // Taps before the first SetData are ignored.
  if (!data) return;
  recordEvent("stats_enter", data->icon);
  showSelfAdForIcon(*data);
  // Started last, so the request for a new icon goes out one second after the advert was asked
  // for.
  StartCoroutine(RefreshLater());
}

engine::Routine UIAdIconNewGame::RefreshLater() {
  co_await engine::WaitSeconds{1.0f};
  try {
    Messenger::Broadcast(EventDefine::SelfAdIconRefresh);
  } catch (const std::exception& e) {
    TesvoSDK::TesvoUtils::Log(std::string("SelfAdIconRefresh not delivered: ") + e.what());
  }
}

// ---------------------------------------------------------------- UITipQuit

void UITipQuit::Awake() {
  WireButton(*this, "uiQuitBtn", [this] { QuitGame(); });
  WireButton(*this, "uiCloseBtn", [this] { Close(true); });
}

void UITipQuit::QuitGame() {
  try {
    // Sent before the application is asked to quit, so listeners get their turn while the game is
    // still running.
    Messenger::Broadcast(EventDefine::QUIT_GAME);
  } catch (const std::exception& e) {
    TesvoSDK::TesvoUtils::Log(std::string("quit_game not delivered: ") + e.what());
  }
  Close(false);
  if (auto& quit = TesvoSDK::SelfAdExitHooks::Current().quitApplication) quit();
}

}  // namespace UITesvo

namespace TesvoSDK {

void RegisterSelfAdDialogs() {
  // The static initialiser runs once per process, so repeated calls do not register the dialogs
  // again.
  static const bool once = [] {
    using engine::ComponentRegistry;
    ComponentRegistry::Add("SelfAdInterstitial", &ComponentRegistry::AddWithFields<SelfAdInterstitial>);
    ComponentRegistry::Add("AdOwn", &ComponentRegistry::AddWithFields<AdOwn>);
    ComponentRegistry::Add("SelfAdQuitDialog", &ComponentRegistry::AddWithFields<SelfAdQuitDialog>);
    ComponentRegistry::Add("UIQuitWindow", &ComponentRegistry::AddWithFields<UIQuitWindow>);
    ComponentRegistry::Add("UIAdIconNewGame", &ComponentRegistry::AddWithFields<UITesvo::UIAdIconNewGame>);
    ComponentRegistry::Add("UITipQuit", &ComponentRegistry::AddWithFields<UITesvo::UITipQuit>);
    return true;
  }();
  (void)once;
}

}  // namespace TesvoSDK
