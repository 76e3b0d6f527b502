/*
 * Ties the controls of the options dialog to GameSetting in both directions. BeforeShow copies the
 * stored values into the switches silently; later changes by the player come back through the
 * change handlers, which store and save them. The pickers store their own choices and broadcast
 * them, and the message listeners here redraw the matching preview. The orientation toggle is set
 * one frame later than the rest, with isToggleValueIniting raised until then. Effects outside the
 * dialog go through callbacks that may be empty, so each is tested before it is called.
 */
#include "game/custom/UIOption.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/CardStyle.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/GameSetting.h"
#include "game/custom/Localization.h"
#include "game/custom/UISelectLanguage.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

namespace {

// Gives null, with a warning, when the node or its Toggle is absent. The dialog still works then,
// because the users of these fields test for null.
engine::Toggle* ToggleField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  engine::Toggle* t = n ? n->GetComponent<engine::Toggle>() : nullptr;
  if (!t) engine::log::Warning(std::string("UIOption: no toggle '") + field + "'");
  return t;
}

engine::Image* ImageField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<engine::Image>() : nullptr;
}

// Gives null without a warning when there is no such dialog; the log line comes only when the
// player presses the button that would open it.
template <class T>
T* DialogField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<T>() : nullptr;
}

// A missing toggle counts as off, so the orientation choice can be worked out from an incomplete
// set.
bool IsOn(const engine::Toggle* t) {
  return t && t->isOn();
}

// The setting a switch stands for, or nothing when the switch is missing.
void Store(const engine::Toggle* toggle, int& setting, int onValue, int offValue, const FlowSink& flow,
           const char* event) {
  if (!toggle) return;
  // The value comes from the toggle itself, not from the event's argument. With draw three, on
  // gives 3 and off gives 1; if cardMode is already 3, an "on" event ends at the next line, with
  // nothing reported or saved.
  const int value = toggle->isOn() ? onValue : offValue;
  if (value == setting) return;
  SendFlow(flow, event);
  // The parameter is a reference into GameSetting, so this changes the live setting, and it has to
  // happen before Save.
  setting = value;
  if (game::GameSetting* g = game::GameSetting::Instance()) g->Save();
}

}  // namespace

void UIOption::Awake() {
  Bind();
  // Listening lasts from Awake to OnDestroy, not just while the dialog is shown, so the previews
  // also follow changes made while it is closed.
  Listen(true);
}

void UIOption::OnDestroy() {
  // The listeners are registered with this object's address, so they have to be removed before it
  // goes away.
  Listen(false);
}

void UIOption::Bind() {
  // Awake and BeforeShow both call this. A second pass would add each listener again, and one tap
  // on a button would then act twice.
  if (bound_) return;
  bound_ = true;
  uiConfirm = ButtonField(*this, "uiConfirm");
  const nlohmann::json& orient =
      Fields().contains("uiOrientation") ? Fields()["uiOrientation"] : nlohmann::json();
  // The index in this array is the stored setting: 0, 1 or 2. Layout entries must keep that order.
  // An entry that is missing or not a string ends the loop, and the remaining toggles stay null.
  for (std::size_t i = 0; i < uiOrientation.size(); ++i) {
    if (!orient.is_array() || i >= orient.size() || !orient[i].is_string()) {
      engine::log::Warning("UIOption: uiOrientation needs three toggle paths");
      break;
    }
    // A path that leads to no node leaves just this entry null, and the loop goes on with the
    // next.
    engine::Node* n = Find(orient[i].get<std::string>());
    uiOrientation[i] = n ? n->GetComponent<engine::Toggle>() : nullptr;
  }
  uiSound = ToggleField(*this, "uiSound");
  uiDraw3 = ToggleField(*this, "uiDraw3");
  uiHint = ToggleField(*this, "uiHint");
  uiLeftHand = ToggleField(*this, "uiLeftHand");
  uiBackdropBtn = ButtonField(*this, "uiBackdropBtn");
  uiCardBackBtn = ButtonField(*this, "uiCardBackBtn");
  uiCardFrontBtn = ButtonField(*this, "uiCardFrontBtn");
  uiLanguageBtn = ButtonField(*this, "uiLanguageBtn");
  uiQuitBtn = ButtonField(*this, "uiQuitBtn");
  // These two buttons are looked up only when the layout names them; otherwise the pointers stay
  // null and no listener is added below.
  if (Fields().contains("uiContactUsBtn")) uiContactUsBtn = ButtonField(*this, "uiContactUsBtn");
  if (Fields().contains("uiInviteBtn")) uiInviteBtn = ButtonField(*this, "uiInviteBtn");
  uiLanguage = DialogField<UISelectLanguage>(*this, "uiLanguage");
  uiBackdrop = DialogField<UIDialog>(*this, "uiBackdrop");
  uiCardBack = DialogField<UIDialog>(*this, "uiCardBack");
  uiCardFront = DialogField<UIDialog>(*this, "uiCardFront");
  uiCardBackSprite = ImageField(*this, "uiCardBackSprite");
  uiCardFrontSprite = ImageField(*this, "uiCardFrontSprite");
  uiLanguageSprite = ImageField(*this, "uiLanguageSprite");
  uiBackdropTexture = ImageField(*this, "uiBackdropTexture");
  uiLanguageName = Fields().contains("uiLanguageName") ? TextField(*this, "uiLanguageName") : nullptr;

  if (uiConfirm) uiConfirm->onClick.AddListener([this] { OnCloseBtn(); });
  if (uiSound) uiSound->onValueChanged.AddListener([this](bool on) { OnSoundChange(on); });
  if (uiDraw3) uiDraw3->onValueChanged.AddListener([this](bool on) { OnDraw3Change(on); });
  if (uiHint) uiHint->onValueChanged.AddListener([this](bool on) { OnHintChange(on); });
  if (uiLeftHand) uiLeftHand->onValueChanged.AddListener([this](bool on) { OnLeftHandChange(on); });
  for (engine::Toggle* t : uiOrientation)
    if (t) t->onValueChanged.AddListener([this](bool on) { OnOrientationChange(on); });
  if (uiBackdropBtn) uiBackdropBtn->onClick.AddListener([this] { OnBackdropBtn(); });
  if (uiCardBackBtn) uiCardBackBtn->onClick.AddListener([this] { OnCardBackBtn(); });
  if (uiCardFrontBtn) uiCardFrontBtn->onClick.AddListener([this] { OnCardFrontBtn(); });
  if (uiLanguageBtn) uiLanguageBtn->onClick.AddListener([this] { OnLanguageBtn(); });
  if (uiQuitBtn) uiQuitBtn->onClick.AddListener([this] { OnQuitBtn(); });
  if (uiContactUsBtn)
    uiContactUsBtn->onClick.AddListener([this] {
      // The callback is tested at the click, not while binding, so it may be connected at any time
      // after the dialog was bound.
      if (contactUs)
        contactUs();
      else
        engine::log::Info("UIOption: contact us is not connected");
    });
  if (uiInviteBtn)
    uiInviteBtn->onClick.AddListener([this] {
      if (invite)
        invite();
      else
        engine::log::Info("UIOption: invite is not connected");
    });
}

void UIOption::Listen(bool on) {
  // Makes the call repeatable: listeners are added or removed only when the state really changes,
  // so additions and removals stay paired.
  if (on == listening_) return;
  listening_ = on;
  Messenger::ListenOrLog(on, EventDefine::BACKDROP_CHANGED, this, &UIOption::SetBackdrop, "UIOption");
  Messenger::ListenOrLog(on, EventDefine::CARD_FRONT_CHANGED, this, &UIOption::SetCardFront, "UIOption");
  Messenger::ListenOrLog(on, EventDefine::CARD_BACK_CHANGED, this, &UIOption::SetCardBack, "UIOption");
  Messenger::ListenOrLog(on, EventDefine::LANGUAGE_CHANGED, this, &UIOption::SetLanguage, "UIOption");
}

// ---------------------------------------------------------------- showing

void UIOption::BeforeShow() {
  // Covers a showing that comes before Awake; the setters below need the fields.
  Bind();
  // Has to go up before the switches are touched. It comes down at the end of
  // SetOrientationNextFrame, so that routine must run to its end for the hand and orientation
  // handlers to work again.
  isToggleValueIniting = true;
  SetTogglesFromSettings();
  SetBackdrop();
  SetCardBack();
  SetCardFront();
  SetLanguage();
  // If the dialog is closed and reopened quickly, the routine of the earlier showing may still be
  // waiting; stopping it leaves just one to set the toggle and lower the flag.
  StopCoroutine(orientationRoutine_);
  orientationRoutine_ = StartCoroutine(SetOrientationNextFrame());
}

// The switches are set without raising their change events: a stored value the
// switch cannot show (say a sound setting of 5) must not be rewritten just by opening.
void UIOption::SetTogglesFromSettings() {
  const game::GameSetting* g = game::GameSetting::Instance();
  if (!g) return;
  leftHanded = g->leftHanded;
  // Only the exact value shows as on. A cardMode of 3 turns uiDraw3 on, while 1 or any other
  // number shows it off and stays stored until the player flips the switch.
  if (uiSound) uiSound->SetIsOn(g->sound == 1, false);
  if (uiDraw3) uiDraw3->SetIsOn(g->cardMode == 3, false);
  if (uiHint) uiHint->SetIsOn(g->hint == 1, false);
  if (uiLeftHand) uiLeftHand->SetIsOn(g->leftHanded == 1, false);
}

engine::Routine UIOption::SetOrientationNextFrame() {
  co_await engine::WaitFrame{};
  const game::GameSetting* g = game::GameSetting::Instance();
  int setting = g ? g->orientation : 2;
  engine::log::Info("doSetOrientation GameSetting.Instance.orientation = " + std::to_string(setting));
  // Keeps the index below inside the three-element array. Only the local copy is corrected: a
  // stored 7 is shown as 2 but remains 7 in the settings.
  if (setting < 0 || setting > 2) {
    engine::log::Warning("UIOption: orientation setting " + std::to_string(setting) +
                         " unknown; showing it as 2");
    setting = 2;
  }
  orientation = setting;
  // Unlike the other switches this one raises its change event. OnOrientationChange returns early
  // because isToggleValueIniting is still true, so the flag may be lowered only after this line.
  if (engine::Toggle* t = uiOrientation[static_cast<std::size_t>(setting)]) t->SetIsOn(true);
  isToggleValueIniting = false;
}

void UIOption::AfterClose() {
  // The cast gives the list a single element type, which the loop needs: uiLanguage is a
  // UISelectLanguage pointer and the others are UIDialog pointers. Missing and already closed
  // pickers are skipped.
  for (UIDialog* picker : {static_cast<UIDialog*>(uiLanguage), uiBackdrop, uiCardBack, uiCardFront})
    if (picker && picker->IsShow()) picker->Close(false);
}

// ---------------------------------------------------------------- switches

void UIOption::OnSoundChange(bool) {
  if (game::GameSetting* g = game::GameSetting::Instance())
    Store(uiSound, g->sound, 1, 0, sendFlow, "Option:Sound");
}

void UIOption::OnDraw3Change(bool) {
  // The switch stores the card mode itself, so off is 1, not 0.
  if (game::GameSetting* g = game::GameSetting::Instance())
    Store(uiDraw3, g->cardMode, 3, 1, sendFlow, "Option:Draw3");
}

void UIOption::OnHintChange(bool) {
  if (game::GameSetting* g = game::GameSetting::Instance())
    Store(uiHint, g->hint, 1, 0, sendFlow, "Option:Hint");
}

void UIOption::OnLeftHandChange(bool) {
  if (isToggleValueIniting) return;
  game::GameSetting* g = game::GameSetting::Instance();
  if (!g || !uiLeftHand) return;
  // Store does not tell whether it changed anything. Comparing the value before and after keeps
  // the layout callback from running when the setting stayed the same.
  const int before = g->leftHanded;
  Store(uiLeftHand, g->leftHanded, 1, 0, sendFlow, "Option:LeftHand");
  leftHanded = g->leftHanded;
  if (g->leftHanded == before) return;
  if (changeHandedLayout)
    changeHandedLayout();
  else
    engine::log::Info("UIOption: the hand layout change is not connected");
}

void UIOption::OnOrientationChange(bool isOn) {
  // Moving from one orientation to another raises two events, one for the toggle going off and one
  // for the toggle going on; only the second is handled.
  if (!isOn || isToggleValueIniting) return;
  game::GameSetting* g = game::GameSetting::Instance();
  if (!g) return;
  // The third toggle is never read: when the first two are off or missing, the choice is 2.
  const int chosen = IsOn(uiOrientation[0]) ? 0 : IsOn(uiOrientation[1]) ? 1 : 2;
  if (chosen == g->orientation) return;
  SendFlow(sendFlow, core::Format("Option:Orientation:{0}", chosen));
  // The setting is changed before the callback runs, so code reached through changeOrientation
  // already finds the new value in GameSetting.
  g->SetOrientation(chosen);
  orientation = chosen;
  if (changeOrientation)
    changeOrientation(chosen);
  else
    engine::log::Info("UIOption: the orientation change is not connected");
}

// ---------------------------------------------------------------- buttons

void UIOption::OnQuitBtn() {
  if (quitGame)
    quitGame();
  else
    engine::log::Info("UIOption: the quit prompt is not connected");
}

void UIOption::OnLanguageBtn() {
  if (!uiLanguage) {
    engine::log::Warning("UIOption: no language picker");
    return;
  }
  // Set before Show so that choices made in the picker are reported through this dialog's sink.
  // The lambda reads sendFlow when an event arrives, so a sink connected later is used too.
  uiLanguage->sendFlow = [this](const std::string& event) { SendFlow(sendFlow, event); };
  uiLanguage->afterShowCallback = [this] { SetLanguage(); };
  uiLanguage->Show(true);
}

void UIOption::Open(UIDialog* picker, const char* name) {
  if (picker)
    picker->Show(true);
  else
    engine::log::Warning(std::string("UIOption: no ") + name + " picker");
}

void UIOption::OnBackdropBtn() {
  Open(uiBackdrop, "backdrop");
}

void UIOption::OnCardBackBtn() {
  Open(uiCardBack, "card-back");
}

void UIOption::OnCardFrontBtn() {
  Open(uiCardFront, "card-face");
}

// ---------------------------------------------------------------- previews

void UIOption::SetBackdrop() {
  const game::GameSetting* g = game::GameSetting::Instance();
  if (!g) return;
  const std::string& name = g->backdrop;
  // BeforeShow calls this as well, so opening the dialog reports the current backdrop even if
  // nothing changed. The card-back and card-face refreshes do the same.
  SendFlow(sendFlow, core::Format("Option:Backdrop:{0}", name));
  game::DataBackdrop* data = game::DataBackdrop::Instance();
  // The setting holds either the name of a built-in picture or the path of a picture file of the
  // player. Built-in names are tried first and shown at once; a missing backdrop table ends in the
  // warning below.
  if (data && data->IsInResource(name)) {
    ShowResourcePicture(uiBackdropTexture, game::DataBackdrop::ResourcePath(name));
    return;
  }
  engine::log::Info("ChangeBackdropInDataPath fullPathName = " + name);
  // Only the player's own listed picture files are opened; anything else (a file
  // gone since, a path from elsewhere) leaves the preview as it is.
  if (!data || !data->IsDataPathBackdrop(name)) {
    engine::log::Warning("UIOption: backdrop '" + name + "' is not a listed picture; the preview stays");
    return;
  }
  // The file is loaded by a coroutine, which is started only while this node is active in the
  // hierarchy.
  if (uiBackdropTexture && node()->ActiveInHierarchy())
    StartCoroutine(core::CommonUtils::SetTexture(uiBackdropTexture, name));
}

void UIOption::SetCardBack() {
  const game::GameSetting* g = game::GameSetting::Instance();
  if (!g) return;
  SendFlow(sendFlow, core::Format("Option:BackStyle:{0}", g->cardback));
  // The stored card back is itself the sprite's name in the cache, whereas the card face below is
  // stored as a number and has to be turned into a preview name first.
  ShowCachedSprite(uiCardBackSprite, g->cardback);
}

void UIOption::SetCardFront() {
  const game::GameSetting* g = game::GameSetting::Instance();
  if (!g) return;
  SendFlow(sendFlow, core::Format("Option:FrontStyle:{0}", g->style));
  ShowCachedSprite(uiCardFrontSprite, game::CardStyle::CardFrontPreviewName(g->style));
}

void UIOption::SetLanguage() {
  const game::Localization* table = game::Localization::Instance();
  if (!table) return;
  // The language comes from the localisation table and not from GameSetting, so the preview shows
  // what the texts really use.
  const std::string& current = table->CurrentLanguage();
  SetTextOf(uiLanguageName, table->GetCountyLanguage(current));
  // The table's name for the language is part of the sprite name: "English" would give
  // "UINew/new-UI/lang_English".
  if (uiLanguageSprite) uiLanguageSprite->SetSpriteByName("UINew/new-UI/lang_" + current);
}

}  // namespace UITesvo
