/*
 * Runs the rating and consent dialogs: each finds its controls through the node's fields, passes
 * the user's choice to a shared data object and closes. Listeners are attached once, behind a flag
 * where showing can repeat, while star marks are reset each time a rating dialog is shown. Ratings
 * go to RateController. Consent goes to one of two DataGDPRConfirm classes, the SDK's or the
 * game's, each with its own dialog of the same name. RegisterSdkServiceDialogs ties the classes to
 * their component names.
 */
#include "game/sdk/services/ui/RateDialogs.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Registry.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/sdk/services/DataGDPRConfirm.h"
#include "game/sdk/services/RateController.h"
#include "game/sdk/services/TesvoUtils.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIFields.h"

namespace TesvoSDK {
namespace {

// The game bus event after a rating: the game controller then shows the banner.
constexpr const char* SHOW_FINISH_RATE_MESSAGE = EventDefine::ShowFinishRateMessage;

// The toggles directly under the node a field names, in sibling order.
std::vector<engine::Toggle*> TogglesUnder(const engine::Behaviour& b, const char* field) {
  std::vector<engine::Toggle*> toggles;
  // A missing row gives an empty list, not an error, so the callers' loops over the stars do
  // nothing.
  engine::Node* row = UITesvo::OptionalNode(b, field);
  if (!row) return toggles;
  // Children without a toggle are skipped, so a position in the result counts toggles and may
  // differ from the child index.
  for (const auto& child : row->Children())
    if (auto* t = child->GetComponent<engine::Toggle>()) toggles.push_back(t);
  return toggles;
}

RateController* Rates() {
  return RateController::Instance();
}

}  // namespace

// A sentence keeps its own capitals, so it is set here rather than by the label
// localisation (which title-cases): the text the field "uiText" names gets the text of
// the key in the field "textKey".
void ShowSentence(const engine::Behaviour& b) {
  engine::Text* body = UITesvo::TextField(b, "uiText");
  const auto key = b.Fields().find("textKey");
  // A missing text, or a key that is absent or not a string, leaves the label as it was, without a
  // log line.
  if (!body || key == b.Fields().end() || !key->is_string()) return;
  body->SetText(core::CommonUtils::GetLocalizationValue(key->get<std::string>()));
}

namespace {}  // namespace

// ---------------------------------------------------------------- UIRateBox

void UIRateBox::Bind() {
  // Every show calls Bind. Without this guard a second show would add the listeners again and one
  // star click would rate twice.
  if (bound_) return;
  bound_ = true;
  // A handler assigned before the first show is kept; the logging one just keeps the call from
  // being empty.
  if (!showMessage) {
    showMessage = [](const std::string& text) {
      TesvoUtils::Log("UIRateBox: no message box is connected; not showing '" + text + "'");
    };
  }
  uiStarBGList = TogglesUnder(*this, "uiStars");
  uiStarList.clear();
  for (std::size_t i = 0; i < uiStarBGList.size(); ++i) {
    engine::Toggle* toggle = uiStarBGList[i];
    // Both lists share one index. A toggle without a checkmark stores null here, which AfterShow
    // checks for.
    uiStarList.push_back(toggle->checkmark.get());
    // Ratings count from 1, so index 0 becomes star 1. The listener captures a copy because `i`
    // moves on.
    const int star = static_cast<int>(i) + 1;
    toggle->onValueChanged.AddListener([this, star](bool isOn) { OnStarClick(isOn, star); });
  }
  uiCloseBtn = UITesvo::ButtonField(*this, "uiCloseBtn");
  if (uiCloseBtn) uiCloseBtn->onClick.AddListener([this] { OnCloseBtn(); });
}

void UIRateBox::BeforeShow() {
  Bind();
  ShowSentence(*this);
}

void UIRateBox::AfterShow() {
  // The box can be shown again, so the last choice is cleared. OnStarClick returns at once for an
  // off value, so clearing cannot count as a rating.
  for (engine::Toggle* toggle : uiStarBGList) toggle->SetIsOn(false, false);
  for (engine::Node* star : uiStarList)
    if (star) star->SetActive(false);
}

void UIRateBox::OnStarClick(bool isOn, int star) {
  if (!isOn) return;
  // The tip is an extra for low ratings: 3 shows it and 4 does not, but both are passed to Rate
  // and broadcast.
  if (star <= 3 && showMessage) showMessage(UITesvo::UIConstantString::RATE_3_STAR_TIP);
  if (RateController* rates = Rates()) rates->Rate(star);
  Messenger::Broadcast(SHOW_FINISH_RATE_MESSAGE);
  Close();
}

// Closing without a rating counts as rated: the box never asks again.
void UIRateBox::OnCloseBtn() {
  if (RateController* rates = Rates()) rates->SetIsRated(true);
  Close();
}

// ---------------------------------------------------------------- UITipRate

void UITipRate::Awake() {
  if (engine::Button* close = UITesvo::ButtonField(*this, "uiCloseBtn"))
    close->onClick.AddListener([this] { OnCloseClick(); });
}

void UITipRate::Init() {
  mStars = TogglesUnder(*this, "mStars");
  if (mStars.size() == 5) {
    mStars[0]->onValueChanged.AddListener([this](bool on) { StarOne(on); });
    mStars[1]->onValueChanged.AddListener([this](bool on) { StarTwo(on); });
    mStars[2]->onValueChanged.AddListener([this](bool on) { StarThree(on); });
    mStars[3]->onValueChanged.AddListener([this](bool on) { StarFour(on); });
    mStars[4]->onValueChanged.AddListener([this](bool on) { StarFive(on); });
  } else {
    // With any other count no star gets a listener. `init` is still set below, so the lookup and
    // this line are not repeated at the next show.
    TesvoUtils::Log("UITipRate: expected five stars, found " + std::to_string(mStars.size()));
  }
  init = true;
}

void UITipRate::BeforeShow() {
  ShowSentence(*this);
  // Has to come before the loop, which runs over the list that Init fills.
  if (!init) Init();
  for (engine::Toggle* star : mStars) star->SetIsOn(false, false);
}

void UITipRate::StarMark(int num) {
  if (num <= 0) return;
  StartCoroutine(RateAfterPause(num));
}

// The star number is taken by value, so the coroutine keeps its own copy across the wait.
engine::Routine UITipRate::RateAfterPause(int star) {
  co_await engine::WaitSeconds{0.05f};
  if (RateController* rates = Rates()) rates->Rate(star);
  Close();
}

// Does not look at whether a star was chosen, so closing the tip without rating counts as rated
// too.
void UITipRate::BeforeClose() {
  if (RateController* rates = Rates()) rates->SetIsRated(true);
}

// ---------------------------------------------------------------- consent (SDK copy)

void UIGDPRConfirmDialog::Bind() {
  if (bound_) return;
  bound_ = true;
  mAgreeBtn = UITesvo::ButtonField(*this, "mAgreeBtn");
  mDisagreeBtn = UITesvo::ButtonField(*this, "mDisagreeBtn");
  if (mAgreeBtn) mAgreeBtn->onClick.AddListener([this] { ClickAgree(); });
  if (mDisagreeBtn) mDisagreeBtn->onClick.AddListener([this] { ClickDisagree(); });
}

void UIGDPRConfirmDialog::BeforeShow() {
  Bind();
  ShowSentence(*this);
  // Cleared when the dialog appears, not when it is answered, so leaving it without a choice still
  // uses up the first show.
  if (DataGDPRConfirm* data = DataGDPRConfirm::Instance()) data->SetGDPRFirstShow(false);
}

void UIGDPRConfirmDialog::ClickAgree() {
  if (DataGDPRConfirm* data = DataGDPRConfirm::Instance()) data->SetGDPRAgreeState(true);
  Close();
}

void UIGDPRConfirmDialog::ClickDisagree() {
  if (DataGDPRConfirm* data = DataGDPRConfirm::Instance()) data->SetGDPRAgreeState(false);
  Close();
}

// Destroys the node together with this component, so showing the dialog again takes a new node.
void UIGDPRConfirmDialog::AfterClose() {
  engine::Node::Destroy(node());
}

}  // namespace TesvoSDK

namespace UITesvo {

// ---------------------------------------------------------------- UIRateTipBox

void UIRateTipBox::Bind() {
  if (bound_) return;
  bound_ = true;
  // A `showRate` set by the owner before binding wins; otherwise the rate controller opens its own
  // dialog.
  if (!showRate) {
    showRate = [] {
      if (TesvoSDK::RateController* rates = TesvoSDK::RateController::Instance()) rates->ShowRate();
    };
  }
  uiLaterBtn = ButtonField(*this, "uiLaterBtn");
  uiRateBtn = ButtonField(*this, "uiRateBtn");
  if (uiLaterBtn) uiLaterBtn->onClick.AddListener([this] { OnLaterBtn(); });
  if (uiRateBtn) uiRateBtn->onClick.AddListener([this] { OnRateBtn(); });
}

// "Later" after a win moves the stored stage on (2 -> 7 -> 10); other stages stay.
void UIRateTipBox::OnLaterBtn() {
  if (type == TesvoSDK::RateType::game_win) {
    if (game::GameSetting* setting = game::GameSetting::Instance()) {
      // The "else" matters: with two separate tests, one click at stage 2 would move to 7 and then
      // straight on to 10.
      if (setting->rateNotice == RATE_NOTICE_1)
        setting->rateNotice = RATE_NOTICE_2;
      else if (setting->rateNotice == RATE_NOTICE_2)
        setting->rateNotice = RATE_NOTICE_3;
      setting->Save();
    }
  }
  Close(true);
}

void UIRateTipBox::OnRateBtn() {
  if (game::GameSetting* setting = game::GameSetting::Instance()) {
    // The stage is switched off and saved before the rating opens, so the prompt stays off even if
    // the user then gives no rating.
    setting->rateNotice = RATE_NOTICE_OFF;
    setting->Save();
  }
  // Calling an empty std::function throws, so binding here makes sure `showRate` has a target even
  // if the dialog was not bound before.
  Bind();
  showRate();
  Messenger::Broadcast(EventDefine::ShowFinishRateMessage);
  Close(true);
}

// ---------------------------------------------------------------- consent (game copy)

void UIGDPRConfirmDialog::Bind() {
  // The twin of the SDK dialog above, but its choice goes to game::DataGDPRConfirm, which is a
  // separate object; a change to one dialog does not reach the other.
  if (bound_) return;
  bound_ = true;
  mAgreeBtn = ButtonField(*this, "mAgreeBtn");
  mDisagreeBtn = ButtonField(*this, "mDisagreeBtn");
  if (mAgreeBtn) mAgreeBtn->onClick.AddListener([this] { ClickAgree(); });
  if (mDisagreeBtn) mDisagreeBtn->onClick.AddListener([this] { ClickDisagree(); });
}

void UIGDPRConfirmDialog::BeforeShow() {
  Bind();
  TesvoSDK::ShowSentence(*this);
  if (game::DataGDPRConfirm* data = game::DataGDPRConfirm::Instance()) data->SetGDPRFirstShow(false);
}

void UIGDPRConfirmDialog::ClickAgree() {
  if (game::DataGDPRConfirm* data = game::DataGDPRConfirm::Instance()) data->SetGDPRAgreeState(true);
  Close(true);
}

void UIGDPRConfirmDialog::ClickDisagree() {
  if (game::DataGDPRConfirm* data = game::DataGDPRConfirm::Instance()) data->SetGDPRAgreeState(false);
  Close(true);
}

void UIGDPRConfirmDialog::AfterClose() {
  engine::Node::Destroy(node());
}

}  // namespace UITesvo

namespace TesvoSDK {

// True means the box was shown. A null box or a missing controller gives false before IsShowRate
// is asked, and the type is set before Show so that it is in place when the box opens.
bool OfferRateBox(UIRateBox* box) {
  RateController* rates = RateController::Instance();
  if (!box || !rates || !rates->IsShowRate()) return false;
  box->SetType(RateType::game_win);
  box->Show();
  return true;
}

void RegisterSdkServiceDialogs() {
  // The static initialiser runs the lambda on the first call, so later calls register nothing
  // again.
  static const bool once = [] {
    using engine::ComponentRegistry;
    ComponentRegistry::Add("UIRateBox", &ComponentRegistry::AddWithFields<UIRateBox>);
    ComponentRegistry::Add("UITipRate", &ComponentRegistry::AddWithFields<UITipRate>);
    ComponentRegistry::Add("UIRate", &ComponentRegistry::AddWithFields<UIRate>);
    ComponentRegistry::Add("UIGdpr", &ComponentRegistry::AddWithFields<UIGdpr>);
    // Two classes are called UIGDPRConfirmDialog; the "TesvoSDK." prefix keeps this one apart from
    // the game's, which is registered below under the plain name.
    ComponentRegistry::Add("TesvoSDK.UIGDPRConfirmDialog",
                           &ComponentRegistry::AddWithFields<UIGDPRConfirmDialog>);
    ComponentRegistry::Add("UIRateTipBox", &ComponentRegistry::AddWithFields<UITesvo::UIRateTipBox>);
    ComponentRegistry::Add("UIGDPRConfirmDialog",
                           &ComponentRegistry::AddWithFields<UITesvo::UIGDPRConfirmDialog>);
    return true;
  }();
  (void)once;
}

}  // namespace TesvoSDK
