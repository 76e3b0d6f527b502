#include "game/shell/UIBars.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/control/GameControl.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/custom/UITheme.h"
#include "game/goals/MagicWand.h"
#include "game/goals/MagicWandUi.h"
#include "game/goals/UIGoals.h"
#include "game/goals/UIMagicWandDialogs.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/shell/UIControl.h"
#include "game/shell/UIMagicWandButton.h"
#include "game/stats/Stats.h"
#include "game/ui/UIShell.h"

namespace UITesvo {

namespace {

constexpr float kMotionSeconds = 0.25f;
constexpr float kExpandDelay = 0.2f;
constexpr float kFlashPeriod = 1.2f;
// How far the self-promotion icon's holder moves out sideways when the bar collapses.
constexpr float kAdIconSlide = 205;

template <class T>
T* ComponentAt(const engine::Behaviour& b, const char* field) {
  engine::Node* n = b.FieldNode(field);
  return n ? n->GetComponent<T>() : nullptr;
}

void SetActiveOf(engine::Node* n, bool active) {
  if (n && n->ActiveSelf() != active) n->SetActive(active);
}

bool LeftHanded() {
  const game::GameSetting* g = game::GameSetting::Instance();
  return g && g->leftHanded == 1;
}

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

game::GameControl* Control() {
  return game::GameControl::gameControl;
}

void SelfAdLog(const std::string& line) {
  engine::log::Debug(line);
}

// The self-promotion manager has an icon and an app to show.
bool SelfAdReady() {
  const TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance();
  return selfAd && selfAd->IsShowAd();
}

// The wand of the table on screen, if any.
game::MagicWand* TableWand() {
  auto* table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  return table ? table->wand() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- bottom bar

void UIBottom::Bind() {
  if (bound_) return;
  bound_ = true;
  uiGoalsBtn = ComponentAt<engine::Button>(*this, "uiGoalsBtn");
  goalsAnim = uiGoalsBtn ? uiGoalsBtn->node()->GetComponent<engine::Animator>() : nullptr;
  uiThemeBtn = ComponentAt<engine::Button>(*this, "uiThemeBtn");
  uiGameBtn = ComponentAt<engine::Button>(*this, "uiGameBtn");
  uiHintBtn = ComponentAt<engine::Button>(*this, "uiHintBtn");
  uiUndoBtn = ComponentAt<engine::Button>(*this, "uiUndoBtn");
  uiUpDownBtn = ComponentAt<engine::Toggle>(*this, "uiUpDownBtn");
  uiBackGroundGo = ComponentAt<engine::Button>(*this, "uiBackGroundGo");
  uiThemeTipGo = FieldNode("uiThemeTipGo");
  uiDailyTipGo = FieldNode("uiDailyTipGo");
  uiHintBtnDisabled = FieldNode("uiHintBtnDisabled");
  uiHintBtnEnabled = FieldNode("uiHintBtnEnabled");
  uiUndoBtnDisabled = FieldNode("uiUndoBtnDisabled");
  uiUndoBtnEnabled = FieldNode("uiUndoBtnEnabled");
  uiPlayFlash = FieldNode("uiPlayFlash");
  uiArrow = FieldNode("uiArrow");
  // Optional: a layout without them (the landscape bar has no deal label) is complete.
  auto optional = [this](const char* field) { return Fields().contains(field) ? FieldNode(field) : nullptr; };
  auto optionalButton = [&](const char* field) {
    engine::Node* n = optional(field);
    return n ? n->GetComponent<engine::Button>() : nullptr;
  };
  uiAutoPlayBtn = optionalButton("uiAutoPlayBtn");
  uiDealinfo = optional("uiDealinfo");
  uiLeftCorner = optional("uiLeftCorner");
  uiRightCorner = optional("uiRightCorner");
  uiMagicWand = optionalButton("uiMagicWand");
  if (engine::Node* n = optional("magicStic")) magicStic = n->GetComponent<engine::Text>();
  uiMagicWandEnabled = optional("uiMagicWandEnabled");
  uiMagicWandDisabled = optional("uiMagicWandDisabled");
  if (uiMagicWand) wandButton = uiMagicWand->node()->GetComponent<UIMagicWandButton>();
  if (uiAutoPlayBtn) uiAutoPlayBtn->node()->SetActive(false);

  const nlohmann::json& f = Fields();
  if (f.contains("orientation") && f["orientation"].is_number_integer())
    orientation_ = f["orientation"].get<int>();
  auto readContainer = [&](const char* key, auto& out) {
    if (!f.contains(key) || !f[key].is_array()) return;
    for (std::size_t i = 0; i < out.size() && i < f[key].size(); ++i)
      if (f[key][i].is_string()) out[i] = node()->Find(f[key][i].get<std::string>());
  };
  readContainer("leftContainer", leftContainer);
  readContainer("rightContainer", rightContainer);
  readContainer("wandContainer", wandContainer);
  readContainer("adIconContainer", adIconContainer);
  BindSelfAdIcon();
  if (f.contains("slides") && f["slides"].is_array()) {
    for (const auto& s : f["slides"]) {
      if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) continue;
      engine::Node* n = node()->Find(s["path"].get<std::string>());
      if (!n) {
        engine::log::Warning("UIBottom: no slide '" + s["path"].get<std::string>() + "'");
        continue;
      }
      engine::Vec2 offset;
      if (s.contains("offset") && s["offset"].is_array() && s["offset"].size() == 2)
        offset = {s["offset"][0].get<float>(), s["offset"][1].get<float>()};
      slides_.push_back({n, n->AnchoredPosition(), offset});
    }
  }

  if (uiGameBtn) uiGameBtn->onClick.AddListener([this] { OnGameBtn(); });
  if (uiHintBtn) uiHintBtn->onClick.AddListener([this] { OnHintBtn(); });
  if (uiUndoBtn) uiUndoBtn->onClick.AddListener([this] { OnUndoBtn(); });
  if (uiGoalsBtn) uiGoalsBtn->onClick.AddListener([this] { OnGoalsBtn(); });
  if (uiThemeBtn) uiThemeBtn->onClick.AddListener([this] { OnThemeBtn(); });
  if (uiMagicWand) uiMagicWand->onClick.AddListener([this] { OnMagicWandBtn(); });
  if (uiBackGroundGo)
    uiBackGroundGo->onClick.AddListener([this] {
      if (uiUpDownBtn) uiUpDownBtn->SetIsOn(!uiUpDownBtn->isOn());
    });
  if (uiAutoPlayBtn)
    uiAutoPlayBtn->onClick.AddListener([] {
      if (game::GameControl* c = Control()) c->AcceptAutoComplete();
    });
  if (uiUpDownBtn) uiUpDownBtn->onValueChanged.AddListener([this](bool on) { ToggleMenu(on); });
}

// The icon's holder stays hidden until an advert may show; a tap on the icon asks
// the SDK for the advert of the icon's app.
void UIBottom::BindSelfAdIcon() {
  auto optional = [this](const char* field) { return Fields().contains(field) ? FieldNode(field) : nullptr; };
  uiDevAdGo = optional("uiDevAdGo");
  if (engine::Node* n = optional("uiAdIconNewGame")) uiAdIconNewGame = n->GetComponent<UIAdIconNewGame>();
  SetActiveOf(uiDevAdGo, false);
  if (!uiAdIconNewGame) return;
  uiAdIconNewGame->showSelfAdForIcon = [this](const TesvoSDK::SelfAdIconData& icon) {
    ShowSelfAdDialog(icon);
  };
  uiAdIconNewGame->recordEvent = [](const std::string& event, const std::string& name) {
    TesvoGame::Utils::UmengOnEvnet(event, name);
  };
}

void UIBottom::Awake() {
  Bind();
  LocalizeTexts(node());
  startListener_ = Messenger::AddListener(EventDefine::START_GAME, [this] {
    SetBottomBtnState();
    ShowFlashing(false);
  });
  finishListener_ = Messenger::AddListener(EventDefine::FINISH_GAME, [this] { SetBottomBtnState(); });
  selfAdRefreshListener_ =
      Messenger::AddListener(EventDefine::SelfAdIconRefresh, [this] { OnRefreshSelfAdIcon(); });
  Messenger::ListenOrLog(true, EventDefine::UIBUTTONGOALSANIM, this, &UIBottom::PlayAnim, "UIBottom");
  ShowFlashing(false);
  ShowDailyTips(false);
  ShowThemeTips(false);
  ApplyMotion();
}

void UIBottom::OnDestroy() {
  Messenger::RemoveListener(EventDefine::START_GAME, startListener_);
  Messenger::RemoveListener(EventDefine::FINISH_GAME, finishListener_);
  Messenger::RemoveListener(EventDefine::SelfAdIconRefresh, selfAdRefreshListener_);
  Messenger::ListenOrLog(false, EventDefine::UIBUTTONGOALSANIM, this, &UIBottom::PlayAnim, "UIBottom");
}

void UIBottom::OnEnable() {
  OnShow();
}

void UIBottom::SetDialogs(UIGameTipBox* menu, UIStatistics* statistics) {
  uiGameTipBox = menu;
  uiStatistics = statistics;
  if (!menu) return;
  // The menu starts hidden and binds its own fields when first shown: its buttons
  // are found through the same fields here.
  if (auto* stats = ComponentAt<engine::Button>(*menu, "uiStatsBtn"))
    stats->onClick.AddListener([this] { OnStatisticsBtn(); });
  if (auto* daily = ComponentAt<engine::Button>(*menu, "uiDailyBtn"))
    daily->onClick.AddListener([this] { OnDailyBtn(); });
}

void UIBottom::OnShow() {
  Bind();
  SetLayout();
  SetBottomBtnState();
  // The bar shows collapsed and rises shortly after.
  expanded_ = false;
  progress_ = 0;
  ApplyMotion();
  if (uiUpDownBtn) uiUpDownBtn->SetIsOn(false, false);
  StartMotion(true, kExpandDelay);
  // Hiding the bar stopped an earlier check with the bar's routines.
  StopCoroutine(selfAdCheck_);
  selfAdCheck_ = StartCoroutine(CheckSelfAd());
}

void UIBottom::Place(engine::Node* n, engine::Node* placeholder) {
  if (!n || !placeholder) return;
  if (n->Parent() != placeholder) n->SetParent(placeholder, false);
  n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  n->SetAnchoredPosition({0, 0});
}

// Right-handed: goals and theme on the left, game, hint and undo on the right (undo
// outermost); left-handed mirrors the groups.
void UIBottom::SetLayout() {
  Bind();
  const bool left = LeftHanded();
  auto& near = left ? rightContainer : leftContainer;  // goals and theme
  auto& far = left ? leftContainer : rightContainer;   // game, hint, undo
  Place(uiGoalsBtn, near[0]);
  Place(uiThemeBtn, near[1]);
  Place(uiGameBtn, far[2]);
  Place(uiHintBtn, far[1]);
  Place(uiUndoBtn, far[0]);
  // The deal label sits on the side of the goals and theme buttons in portrait and on
  // the other side in landscape.
  const bool portrait = orientation_ == 0;
  Place(uiDealinfo, (left == portrait) ? uiRightCorner : uiLeftCorner);
  // The wand goes with the game, hint and undo buttons, under the playing hand.
  Place(uiMagicWand, wandContainer[left ? 0 : 1]);
  // The self-promotion icon goes to the other side, with the goals and theme buttons.
  Place(uiDevAdGo, adIconContainer[left ? 1 : 0]);
  adIconSide_ = left ? 1.0f : -1.0f;
  ApplyMotion();
}

void UIBottom::SetBottomBtnState() {
  Bind();
  const bool enabled = !UIGameLink::Current().gameInit();
  lookEnabled_ = enabled ? 1 : 0;
  SetActiveOf(uiHintBtnEnabled, enabled);
  SetActiveOf(uiHintBtnDisabled, !enabled);
  SetActiveOf(uiUndoBtnEnabled, enabled);
  SetActiveOf(uiUndoBtnDisabled, !enabled);
  if (uiHintBtn) uiHintBtn->SetInteractable(enabled);
  if (uiUndoBtn) uiUndoBtn->SetInteractable(enabled);
  RefreshMagicWand();
}

// The button stays clickable with none left (it offers a video then); it looks
// disabled whenever the table would refuse a use.
void UIBottom::RefreshMagicWand() {
  if (!uiMagicWand) return;
  const game::MagicWand* wand = TableWand();
  const bool usable = wand && wand->IsEnabled();
  // With its own view the badge follows the count events (a gain waits for its pop).
  if (magicStic && !wandButton) {
    const std::string text = game::MagicWandButtonLogic::CountText();
    if (magicStic->text() != text) magicStic->SetText(text);
  }
  if (wandLook_ == (usable ? 1 : 0)) return;
  wandLook_ = usable ? 1 : 0;
  SetActiveOf(uiMagicWandEnabled, usable);
  SetActiveOf(uiMagicWandDisabled, !usable);
  uiMagicWand->SetInteractable(usable);
}

void UIBottom::ToggleMenu(bool isOn) {
  if (isMenuAnimPlaying || !node()->ActiveInHierarchy()) return;
  StartMotion(isOn, 0);
}

void UIBottom::StartMotion(bool expand, float delay) {
  isMenuAnimPlaying = true;
  expanded_ = expand;
  delay_ = delay;
  engine::Idle::MarkDirty();
}

void UIBottom::ApplyMotion() {
  const float hidden = 1 - SmoothStep(progress_);
  for (const Slide& s : slides_) s.node->SetAnchoredPosition(s.home + s.offset * hidden);
  if (uiArrow) uiArrow->SetLocalRotation(180.0f * hidden);
  // Only the portrait bar's icon moves; the landscape bar never shows one.
  if (uiDevAdGo && orientation_ == 0)
    uiDevAdGo->SetAnchoredPosition({adIconSide_ * kAdIconSlide * hidden, 0});
}

void UIBottom::Update() {
  const float dt = static_cast<float>(engine::Time::DeltaTime());
  // A resumed game starts without "start_game": the looks follow the table as well.
  if (lookEnabled_ != (UIGameLink::Current().gameInit() ? 0 : 1)) SetBottomBtnState();
  RefreshMagicWand();
  if (uiAutoPlayBtn) {
    game::GameControl* c = Control();
    const bool offer = c && c->uiAutoComplete.IsShow();
    SetActiveOf(uiAutoPlayBtn->node(), offer);
    if (uiUpDownBtn) SetActiveOf(uiUpDownBtn->node(), !offer);
  }
  if (isMenuAnimPlaying) {
    if (delay_ > 0) {
      delay_ -= dt;
    } else {
      const float step = dt / kMotionSeconds;
      progress_ = expanded_ ? std::min(1.0f, progress_ + step) : std::max(0.0f, progress_ - step);
      ApplyMotion();
      if (progress_ == (expanded_ ? 1.0f : 0.0f)) {
        // The toggle follows the motion; isMenuAnimPlaying keeps ToggleMenu out.
        if (uiUpDownBtn) uiUpDownBtn->SetIsOn(expanded_);
        isMenuAnimPlaying = false;
      }
    }
    engine::Idle::RequestFrame();
  }
  if (flashing_ && uiPlayFlash) {
    flashClock_ += dt;
    const float phase = 0.5f + 0.5f * std::sin(flashClock_ / kFlashPeriod * 6.2831853f);
    uiPlayFlash->SetLocalScale(1.0f + 0.12f * phase);
    if (auto* g = uiPlayFlash->GetComponent<engine::Image>()) {
      engine::Color c = g->GetColor();
      c.a = 0.35f + 0.65f * phase;
      g->SetColor(c);
    }
    engine::Idle::RequestFrame();
  }
}

void UIBottom::ShowFlashing(bool show) {
  flashing_ = show;
  flashClock_ = 0;
  SetActiveOf(uiPlayFlash, show);
  if (uiPlayFlash) uiPlayFlash->SetLocalScale(1.0f);
}

void UIBottom::ShowDailyTips(bool show) {
  SetActiveOf(uiDailyTipGo, show);
}

void UIBottom::ShowThemeTips(bool show) {
  SetActiveOf(uiThemeTipGo, show);
}

void UIBottom::PlayAnim(const std::string& name, const std::string& compent) {
  if (uiUpDownBtn && !uiUpDownBtn->isOn() && node()->ActiveInHierarchy()) uiUpDownBtn->SetIsOn(true);
  if (!goalsAnim) return;
  if (name == "GoalsTipOff") {
    // Only a button that still calls for attention settles.
    if (!goalsAnim->GetCurrentAnimatorStateInfo().IsName("GoalsShake")) return;
    goalsAnim->SetTrigger(name);
    goalsAnim->SetTrigger(compent);
    return;
  }
  goalsAnim->SetTrigger(compent);
  goalsAnim->SetTrigger(name);
}

void UIBottom::ShowDialog(UIDialog* dialog) {
  ::UITesvo::ShowDialog(dialog);
}

void UIBottom::OnGameBtn() {
  if (UIGameLink::Current().autoPlaying()) return;
  ShowFlashing(false);
  ToggleGameMenu(uiGameTipBox);
}

void UIBottom::OnHintBtn() {
  game::GameControl* c = Control();
  if (!c) return;
  if (c->currentRound) TesvoGame::AnalyticsManager::OnHintUsed(c->currentRound->roundId);
  c->OnPointerDown();
  c->ShowHint();
}

void UIBottom::OnUndoBtn() {
  game::GameControl* c = Control();
  if (!c) return;
  if (c->currentRound) TesvoGame::AnalyticsManager::OnUndoUsed(c->currentRound->roundId);
  c->UndoMove();
}

// The goals, theme and daily screens are not part of the game yet: their buttons
// say so in the log and change nothing.
void UIBottom::OnGoalsBtn() {
  if (UIControl* ui = UIControl::Instance) ShowDialog(ui->uIGoals[orientation_]);
}

void UIBottom::OnThemeBtn() {
  if (UIControl* ui = UIControl::Instance) ShowDialog(ui->uithemes[orientation_]);
}

void UIBottom::OnMagicWandBtn() {
  game::MagicWand* wand = TableWand();
  if (!wand) return;
  if (wandButton) wandButton->resetCounter();
  using Click = game::MagicWandButtonLogic::Click;
  const Click click = game::MagicWandButtonLogic::OnClick(*wand);
  if (click == Click::refused) engine::log::Info("UIBottom: the magic wand cannot be used now");
  if (click != Click::fetchDialog) return;
  // No wand left: the fetch dialog offers a video for one.
  UIControl* ui = UIControl::Instance;
  if (ui && ui->uiFetchMagicWand) {
    ShowDialog(ui->uiFetchMagicWand);
    return;
  }
  engine::log::Warning("UIBottom: no fetch dialog for the magic wand");
}

void UIBottom::OnDailyBtn() {
  if (UIControl* ui = UIControl::Instance) ui->ShowDailyCalendar();
}

void UIBottom::OnStatisticsBtn() {
  TesvoGame::AnalyticsManager::OnStatsOpen();
  ShowDialog(uiStatistics);
}

// An open game menu stays open and counts as handled (it is shown again without
// animation); the statistics dialog counts as handled too.
bool UIBottom::OnEscapeKeyDown() {
  if (uiGameTipBox && uiGameTipBox->IsShow()) {
    uiGameTipBox->Show(false);
    return true;
  }
  return uiStatistics && uiStatistics->IsShow();
}

// ---------------------------------------------------------------- self-promotion

// Asks at once and then every few seconds until an advert may show or the checks
// are used up; a bar shown again after an advert was found shows the icon at once.
engine::Routine UIBottom::CheckSelfAd() {
  SelfAdLog("selfAd OnCheckSelfAd begin");
  if (selfAdInit) {
    ShowDevAdButton();
    co_return;
  }
  int checks = 0;
  while (checks < SELF_AD_CHECKS) {
    selfAdInit = SelfAdReady();
    SelfAdLog("selfAd OnCheckSelfAd" + std::to_string(checks));
    ++checks;
    if (selfAdInit) break;
    if (checks < SELF_AD_CHECKS) co_await engine::WaitSeconds{SELF_AD_CHECK_SECONDS};
  }
  SelfAdLog("selfAd OnCheckSelfAd success" + std::to_string(checks));
  if (selfAdInit) ShowDevAdButton();
}

// Nothing to show leaves the holder hidden: with no list (this build), with no icon
// whose app can be shown, and always in landscape.
void UIBottom::ShowDevAdButton() {
  Bind();
  SetActiveOf(uiDevAdGo, false);
  selfAdInit = SelfAdReady();
  SelfAdLog("selfAd ShowDevAdButton");
  if (!selfAdInit || orientation_ != 0 || !uiAdIconNewGame) return;
  TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance();
  const std::optional<TesvoSDK::SelfAdIconData> icon = selfAd->GetRandomIcon("", true);
  if (!icon) {
    SelfAdLog("selfAd ShowDevAdButton: no icon leads to an app that can be shown");
    return;
  }
  SetActiveOf(uiDevAdGo, true);
  SelfAdLog("selfAd SelfAdIconData " + icon->iconUrl);
  uiAdIconNewGame->SetData(*icon);
  uiAdIconNewGame->Show();
  SelfAdLog("selfAd uiAdIconNewGame" + icon->icon);
}

void UIBottom::OnRefreshSelfAdIcon() {
  if (node()->ActiveInHierarchy()) ShowDevAdButton();
}

void UIBottom::ShowSelfAdDialog(const TesvoSDK::SelfAdIconData& iconData) {
  if (TesvoSDK::AdSdk* sdk = TesvoSDK::AdSdk::Instance()) sdk->ShowSelfAd(iconData.icon, orientation_ != 1);
}

// ---------------------------------------------------------------- top bar

void UITop::Awake() {
  uiScore = ComponentAt<engine::Text>(*this, "uiScore");
  uiTime = ComponentAt<engine::Text>(*this, "uiTime");
  uiMoves = ComponentAt<engine::Text>(*this, "uiMoves");
  uiOptionBtn = ComponentAt<engine::Button>(*this, "uiOptionBtn");
  uiGoalBtn = ComponentAt<engine::Button>(*this, "uiGoalBtn");
  if (uiOptionBtn)
    uiOptionBtn->onClick.AddListener([this] {
      if (UIControl* ui = UIControl::Instance) ui->ShowOptions(num);
    });
  if (uiGoalBtn)
    uiGoalBtn->onClick.AddListener([this] {
      if (UIControl* ui = UIControl::Instance) ui->ShowGoalsHelp(num);
    });
  layoutListener_ = Messenger::AddListener(EventDefine::UI_LAYOUT_CHANGED, [this](int o) { num = o; });
  Refresh();
}

void UITop::OnDestroy() {
  Messenger::RemoveListener(EventDefine::UI_LAYOUT_CHANGED, layoutListener_);
}

void UITop::Refresh() {
  game::Stats* s = game::Stats::Instance();
  if (!s) return;
  auto set = [](engine::Text* t, const std::string& value) {
    if (t && t->text() != value) t->SetText(value);
  };
  set(uiScore, std::to_string(s->score));
  set(uiMoves, std::to_string(s->moves));
  set(uiTime, s->time());
}

REGISTER_BEHAVIOUR_AS(UIBottom, "UIBottom");
REGISTER_BEHAVIOUR_AS(UITop, "UITop");

}  // namespace UITesvo
