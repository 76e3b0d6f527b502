#include "game/shell/UIControl.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/analytics/NotificationSender.h"
#include "game/analytics/UITipInvite.h"
#include "game/control/GameControl.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/NtpClient.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/custom/UICustomDialogs.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/custom/UITheme.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily.h"
#include "game/goals/MagicWand.h"
#include "game/goals/UIGift.h"
#include "game/goals/UIGoals.h"
#include "game/goals/UIMagicWandDialogs.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIMagicWandEffect.h"
#include "game/stats/TopLevel.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIShell.h"

namespace UITesvo {

UIControl* UIControl::Instance = nullptr;

namespace {

int OrientationSetting() {
  const game::GameSetting* g = game::GameSetting::Instance();
  int o = g ? g->orientation : 2;
  if (o < 0 || o > 2) {
    engine::log::Warning("UIControl: orientation setting " + std::to_string(o) +
                         " unknown; following the device");
    o = 2;
  }
  return o;
}

// 0 portrait, 1 landscape, -1 for face up/down and unknown (no layout of their own).
int LayoutOf(engine::DeviceOrientation d) {
  using D = engine::DeviceOrientation;
  if (d == D::Portrait || d == D::PortraitUpsideDown) return 0;
  if (d == D::LandscapeLeft || d == D::LandscapeRight) return 1;
  return -1;
}

template <class T>
T* Load(engine::Node* parent, const std::string& layout) {
  engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, parent);
  T* t = n ? n->GetComponent<T>() : nullptr;
  if (!t) engine::log::Error("UIControl: Prefabs/" + layout + " is missing or has no " + layout);
  return t;
}

}  // namespace

void UIControl::Awake() {
  Instance = this;
  RegisterGameUi();
  RegisterMagicWandDialogs();
  RegisterGoalsDialogs();
  RegisterCustomDialogs();
  RegisterDailyDialogs();
  TesvoSDK::RegisterSdkServiceDialogs();
  // The bars carry the self-promotion icon.
  TesvoSDK::RegisterSelfAdDialogs();
  TesvoGame::RegisterAnalyticsDialogs();
  BuildInterface();
}

void UIControl::OnDestroy() {
  Messenger::RemoveListener(EventDefine::ShowDailyWinCrownAniMessage, this, &UIControl::OnDailyWinCrown);
  Messenger::RemoveListener(EventDefine::ShowDailyWinMedalAniMessage, this, &UIControl::OnDailyWinMedal);
  Messenger::RemoveListener(EventDefine::Show7DayWinCrownAniMessage, this, &UIControl::OnSevenDayWinCrown);
  if (orientationListener_ >= 0) engine::Screen::RemoveOrientationListener(orientationListener_);
  inviteFlow.Listen(false);
  if (Instance == this) Instance = nullptr;
}

// Bars first, then the dialogs, so the dialogs draw on top. The top bar comes after
// the bottom bar: in landscape its corner buttons and level badge lie over the side
// strips, which would otherwise cover them and take their clicks.
void UIControl::BuildInterface() {
  engine::Node* root = node();
  uiBottom = {Load<UIBottom>(root, "UIBottom"), Load<UIBottom>(root, "UIBottom_L")};
  uiTop = {Load<UITop>(root, "UITop"), Load<UITop>(root, "UITop_L")};
  for (UITop* top : uiTop)
    if (top)
      if (auto* badge = top->node()->GetComponentInChildren<game::TopLevel>(true))
        badge->getSprite = &GetSprite;
  uiGameTipBox = {UIDialog::Create<UIGameTipBox>(root, "UIGameTipBox"),
                  UIDialog::Create<UIGameTipBox>(root, "UIGameTipBox_L")};
  uiStatistics = {UIDialog::Create<UIStatistics>(root, "UIStatistics"),
                  UIDialog::Create<UIStatistics>(root, "UIStatistics_L")};
  BuildGoals(root);
  BuildOptions(root);
  BuildDaily(root);
  uiGameWin = Load<UIGameWin>(root, "UIGameWin");
  if (uiGameWin) uiGiftProgress = BuildGiftBar(*uiGameWin);
  uiAlert = UIDialog::Create<UIAlert>(root, "UIAlert");
  if (uiGiftProgress && uiGiftProgress->uiGift)
    uiGiftProgress->uiGift->showAlert = [this](const std::string& text) {
      ShowMessageBox(uiAlert, text, false);
    };
  // After the alert: the reward and the fetch dialog's alert draw above the fetch dialog.
  uiFetchMagicWand = UIDialog::Create<UIFetchMagicWand>(root, "UIFetchMagicWand");
  uiMagicWandReward = UIDialog::Create<UIMagicWandReward>(root, "UIMagicWandReward");
  if (uiFetchMagicWand) {
    uiFetchMagicWand->reward = uiMagicWandReward;
    uiFetchMagicWand->showAlert = [this](const std::string& text) { ShowMessageBox(uiAlert, text, false); };
  }
  ConnectSdk(root);
  for (int i = 0; i < 2; ++i) {
    if (uiBottom[i]) uiBottom[i]->SetDialogs(uiGameTipBox[i], uiStatistics[i]);
    if (uiBottom[i]) uiBottom[i]->node()->SetActive(i == 0);
    if (uiTop[i]) uiTop[i]->node()->SetActive(i == 0);
  }
}

engine::SpritePtr UIControl::GetSprite(const std::string& spriteName) {
  return engine::Resources::LoadSprite("UINew/new-UI/" + spriteName);
}

// The goals screen and its help pages, one copy per orientation.
void UIControl::BuildGoals(engine::Node* root) {
  uIGoals = {UIDialog::Create<UIGoals>(root, "UIGoals"), UIDialog::Create<UIGoals>(root, "UIGoals_L")};
  uiGoalsGuide = {UIDialog::Create<UIGoalsGuide>(root, "UIGoalsGuide"),
                  UIDialog::Create<UIGoalsGuide>(root, "UIGoalsGuide_L")};
  for (UIGoals* goals : uIGoals)
    if (goals) goals->guides = uiGoalsGuide;
}

// The options dialog with its pickers, and the theme picker, one copy per orientation.
void UIControl::BuildOptions(engine::Node* root) {
  uiOption = {UIDialog::Create<UIOption>(root, "UIOption"), UIDialog::Create<UIOption>(root, "UIOption_L")};
  uithemes = {UIDialog::Create<UITheme>(root, "UITheme"), UIDialog::Create<UITheme>(root, "UITheme_L")};
  for (UIOption* options : uiOption) {
    if (!options) continue;
    options->quitGame = [this] { PromptQuitGame(); };
    options->changeHandedLayout = [this] { ChangeHandedLayout(); };
    // The setting is stored already; following the device takes the window's shape now.
    options->changeOrientation = [this](int o) {
      ChangeOrientation(o == 2 ? static_cast<int>(engine::Screen::Orientation()) : o);
    };
  }
}

// The daily screens in both copies. Their plays start the daily deal of the chosen date.
void UIControl::BuildDaily(engine::Node* root) {
  daily = DailyDialogs::Create(root);
  daily.SetPlayDaily([](const engine::DateTime& date) {
    if (game::GameControl* c = game::GameControl::gameControl) c->StartDailyGame(date);
  });
  daily.SetCalendarCloseBtn([] {
    if (game::GameControl* c = game::GameControl::gameControl) c->fromDailyNotice = false;
  });
  daily.SetNoticeCallback([this](bool play) {
    if (!play) return;
    if (game::GameControl* c = game::GameControl::gameControl) c->fromDailyNotice = true;
    ShowDailyCalendar();
  });
  Messenger::AddListener(EventDefine::ShowDailyWinCrownAniMessage, this, &UIControl::OnDailyWinCrown);
  Messenger::AddListener(EventDefine::ShowDailyWinMedalAniMessage, this, &UIControl::OnDailyWinMedal);
  Messenger::AddListener(EventDefine::Show7DayWinCrownAniMessage, this, &UIControl::OnSevenDayWinCrown);
}

void UIControl::ShowDailyNotice() {
  if (UIDailyNotice* notice = daily.uiDailyNotice[currentOrientation_]) ShowDialog(notice);
  game::DailyNotice::MarkDailyNoticeShown();
}

// With the network clock still being asked, today may be wrong: the player is told to
// wait instead.
void UIControl::ShowDailyCalendar() {
  if (NtpClient* ntp = NtpClient::Instance(); ntp && ntp->Querying()) {
    ShowMessageBox(uiAlert, UIConstantString::DAILY_CHALLENGE_NO_NET, false);
    return;
  }
  if (UIDaily* calendar = daily.uiDaily[currentOrientation_]) ShowDialog(calendar);
}

void UIControl::OnDailyWinCrown(const engine::DateTime& date, bool topScore) {
  if (UIDaily* calendar = daily.uiDaily[currentOrientation_])
    calendar->ShowUIDailyWinCrownAni(date, topScore, nullptr);
}

void UIControl::OnDailyWinMedal(int days) {
  if (UIDaily* calendar = daily.uiDaily[currentOrientation_]) calendar->ShowUIDailyWinMedalAni(days, nullptr);
}

void UIControl::OnSevenDayWinCrown(int dayIndex) {
  if (UIDaily3* sevenDays = daily.ui7Day[currentOrientation_])
    sevenDays->Show7DayWinCrownAni(dayIndex, nullptr);
}

void UIControl::ShowOptions(int index) {
  for (UIOption* options : uiOption)
    if (options && options->IsShow()) options->Close(false);
  if (UIOption* options = uiOption[index == 1 ? 1 : 0]) ShowDialog(options);
}

void UIControl::ShowGoalsHelp(int index) {
  if (UIGoals* goals = uIGoals[index == 1 ? 1 : 0]) goals->ShowUIGoalHelp(index);
}

void UIControl::PromptQuitGame() {
  if (!uiAlert) return;
  uiAlert->Init(
      "are you sure you want to quit?",
      [] {
        Messenger::Broadcast(EventDefine::QUIT_GAME);  // the table saves the game
        if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
      },
      true);
  uiAlert->Show(true);
}

void UIControl::Start() {
  BuildWandEffect();
  Init();
  // The bar's daily marker follows the daily record from the first frame.
  UIGameLink::Current().refreshDailyTip();
  TellIfProgressIsNotSaved();
}

// A store that cannot write (no rights, a read-only folder) runs in memory; the player
// must know before playing a game that will not be kept.
void UIControl::TellIfProgressIsNotSaved() {
  const std::string problem = core::SaveProblem();
  if (problem.empty()) return;
  ShowMessageBox(
      uiAlert,
      core::Format(core::CommonUtils::GetLocalizationValue("your progress cannot be saved: {0}"), problem),
      false);
}

// The wand's flight over the table, towards the bar's wand button.
void UIControl::BuildWandEffect() {
  if (auto* table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>())
    if (game::MagicWand* wand = table->wand()) {
      uiMagicWandEffect = UIMagicWandEffect::Create(node(), *wand);
      uiMagicWandEffect->button = [this]() -> engine::Node* {
        UIBottom* b = bottom();
        return b && b->uiMagicWand ? b->uiMagicWand->node() : nullptr;
      };
    }
}

void UIControl::ShowWinDialog() {
  for (UIGameTipBox* menu : uiGameTipBox)
    if (menu && menu->IsShow()) menu->Close(false);
  if (UIBottom* b = bottom()) b->ShowFlashing(true);
  if (!uiGameWin) return;
  uiGameWin->Show(true);
  uiGameWin->SetData();
}

void UIControl::Init() {
  if (initialised_) return;
  initialised_ = true;
  orientationListener_ =
      engine::Screen::AddOrientationListener([this](engine::DeviceOrientation d) { OnOrientationChange(d); });
  const int setting = OrientationSetting();
  if (setting == 2) {
    // Following the device: the window's present shape decides.
    ChangeOrientation(static_cast<int>(engine::Screen::Orientation()));
  } else {
    ChangeOrientation(setting);
  }
}

void UIControl::ChangeOrientation(int myOrientation) {
  engine::log::Debug("marrowby: ChangeOrientation Orientation = " + std::to_string(myOrientation));
  ChangeUILayout(myOrientation);
}

void UIControl::ChangeUILayout(int myOrientation) {
  engine::log::Debug("marrowby: ChangeUILayout Orientation = " + std::to_string(myOrientation));
  if (myOrientation == 0)
    ChangePortraitLayout();
  else if (myOrientation == 1)
    ChangeLandscapeLayout();
}

// The canvas keeps the short side at 720 units, as the screens are drawn. A portrait
// window wider than 9:16 instead keeps its height at 1280 units: the table then fits
// the window's height (TableLayout::UnitFor), and the bars and dialogs must shrink with
// it, or the top bar covers the foundations and tall panels run off the window.
engine::Vec2 UIControl::CanvasSizeFor(engine::Vec2 screen, bool portrait) {
  if (screen.x <= 0 || screen.y <= 0) return portrait ? engine::Vec2{720, 1280} : engine::Vec2{1280, 720};
  if (!portrait) {
    const float ratio = std::max(screen.x, screen.y) / std::min(screen.x, screen.y);
    return {720 * ratio, 720};
  }
  const float aspect = screen.x / screen.y;  // width over height
  if (aspect > 720.0f / 1280.0f) return {1280 * aspect, 1280};
  return {720, 720 / aspect};
}

void UIControl::SetReferenceResolution(bool portrait) {
  auto* scaler = node()->GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  fittedScreen_ = engine::Screen::Size();
  scaler->referenceResolution = CanvasSizeFor(fittedScreen_, portrait);
}

void UIControl::ChangePortraitLayout() {
  SetReferenceResolution(true);
  currentOrientation_ = 0;
  HideAndShowDialogs(1, 0);
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 0);
}

void UIControl::ChangeLandscapeLayout() {
  SetReferenceResolution(false);
  currentOrientation_ = 1;
  HideAndShowDialogs(0, 1);
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 1);
}

void UIControl::HideAndShowDialogs(int from, int to) {
  if (uiBottom[from]) uiBottom[from]->node()->SetActive(false);
  if (uiTop[from]) uiTop[from]->node()->SetActive(false);
  if (uiBottom[to]) uiBottom[to]->node()->SetActive(true);
  if (uiTop[to]) {
    uiTop[to]->node()->SetActive(true);
    uiTop[to]->Refresh();
  }
  for (UIGameTipBox* menu : uiGameTipBox)
    if (menu && menu->IsShow()) menu->Close(false);
  UIDialogHost::HideAndShow({uiStatistics[0], uiStatistics[1]}, from, to);
  TurnOptionsWithTheirPickers(from, to);
  UIDialogHost::HideAndShow({uithemes[0], uithemes[1]}, from, to);
  UIDialogHost::HideAndShow({uiGoalsGuide[0], uiGoalsGuide[1]}, from, to);
  UIDialogHost::HideAndShow({uIGoals[0], uIGoals[1]}, from, to);
  UIDialogHost::HideAndShow({daily.uiDaily[0], daily.uiDaily[1]}, from, to);
  UIDialogHost::HideAndShow({daily.uiDailyNotice[0], daily.uiDailyNotice[1]}, from, to);
  UIDialogHost::HideAndShow({daily.ui7Day[0], daily.ui7Day[1]}, from, to);
  UIDialogHost::HideAndShow({daily.uiDaily2[0], daily.uiDaily2[1]}, from, to);
}

// A picker open over the options (language, backdrop, card back, card face) turns with
// them and opens over the new copy, so the player keeps the screen they were on.
void UIControl::TurnOptionsWithTheirPickers(int from, int to) {
  auto pickersOf = [](UIOption* o) -> std::array<UIDialog*, 4> {
    if (!o) return {};
    return {static_cast<UIDialog*>(o->uiLanguage), o->uiBackdrop, o->uiCardBack, o->uiCardFront};
  };
  const auto source = pickersOf(uiOption[from]);
  std::array<bool, 4> open{};
  for (std::size_t i = 0; i < open.size(); ++i) open[i] = source[i] && source[i]->IsShow();
  UIDialogHost::HideAndShow({uiOption[0], uiOption[1]}, from, to);
  // The other copy finds its pickers when it first wakes, which showing it just did.
  const auto target = pickersOf(uiOption[to]);
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (!open[i]) continue;
    if (target[i]) target[i]->Show(true);
    source[i]->Close(true);
  }
}

void UIControl::OnOrientationChange(engine::DeviceOrientation deviceOrient) {
  if (UIGameLink::Current().autoPlaying()) {
    // Ignored now; a window that really took the other shape is followed once the
    // table has finished by itself.
    turnMissed_ = true;
    return;
  }
  const int layout = LayoutOf(deviceOrient);
  if (layout < 0) return;
  // With a fixed setting the screen only turns within its own layout (upside down,
  // the other landscape side), which needs no change of the interface.
  if (OrientationSetting() != 2 || layout == currentOrientation_) return;
  ChangeUILayout(layout);
}

void UIControl::Update() {
  if (turnMissed_ && !UIGameLink::Current().autoPlaying()) {
    turnMissed_ = false;
    const int shape = static_cast<int>(engine::Screen::Orientation());
    if (OrientationSetting() == 2 && shape != currentOrientation_) ChangeUILayout(shape);
  }
  // A resize within one orientation changes the canvas the bars and dialogs need as
  // much as a turn does.
  if (initialised_ && !(engine::Screen::Size() == fittedScreen_))
    SetReferenceResolution(currentOrientation_ == 0);
  if (engine::Input::BackPressed()) OnEscapeKeyDown();
}

// With nothing open to close, the back key asks whether to leave the game.
bool UIControl::OnEscapeKeyDown() {
  if (CloseRateBox()) return true;
  if (CloseSdkAdDialog()) return true;
  if (HandleBackKey()) return true;
  AskBeforeLeaving();
  return true;
}

// Saved first: a player who leaves through the system rather than the question keeps
// the game.
void UIControl::AskBeforeLeaving() {
  if (game::GameControl* c = game::GameControl::gameControl) {
    c->SaveGameState();
    if (!c->gameInit && !c->isWin)
      if (auto* sender = TesvoGame::NotificationSender::Instance())
        sender->Send(TesvoGame::NotificationSender::LONG_TIME_NO_SEE);
  }
  if (!ShowSdkQuitDialog()) PromptQuitGame();
}

// Only with a promoted app to show and a canvas to show it on: the SDK's own fallbacks
// (its plain quit window, or leaving at once) would skip the game's question.
bool UIControl::ShowSdkQuitDialog() {
  TesvoSDK::AdSdk* sdk = TesvoSDK::AdSdk::Instance();
  if (!sdk || !sdk->canvasGo || !sdk->showSelfAd || !sdk->IsShowSelfAd()) return false;
  if (sdk->IsShowingQuitDialog()) return true;
  sdk->ShowQuit();
  return sdk->IsShowingQuitDialog();
}

bool UIControl::CloseSdkAdDialog() {
  auto& scenes = engine::SceneManager::Get();
  if (auto* ad = scenes.FindObjectOfType<TesvoSDK::SelfAdInterstitial>(); ad && ad->GetDialogActiveSelf()) {
    ad->OnBackKey();
    return true;
  }
  if (auto* quit = scenes.FindObjectOfType<TesvoSDK::SelfAdQuitDialog>();
      quit && quit->GetDialogActiveSelf()) {
    quit->onCancelBtn();
    return true;
  }
  if (auto* plain = scenes.FindObjectOfType<TesvoSDK::UIQuitWindow>();
      plain && plain->GetDialogActiveSelf()) {
    plain->Close();
    return true;
  }
  return false;
}

bool UIControl::CloseRateBox() {
  for (TesvoSDK::UIRateBox* box : uiRateBox) {
    if (!box || !box->GetDialogActiveSelf()) continue;
    box->OnCloseBtn();
    return true;
  }
  return false;
}

// The SDK's and analytics' dialogs of the screen: the rate box (behind the win
// dialog's rate hook), the invitation dialog and its flow. The composition root joins
// the rest of the screen to the SDK and analytics.
void UIControl::ConnectSdk(engine::Node* root) {
  uiRateBox = {TesvoSDK::UIDialog::Create<TesvoSDK::UIRateBox>(root, "UIRateBox"),
               TesvoSDK::UIDialog::Create<TesvoSDK::UIRateBox>(root, "UIRateBox_L")};
  for (TesvoSDK::UIRateBox* box : uiRateBox)
    if (box) box->showMessage = [this](const std::string& text) { ShowMessageBox(uiAlert, text, false); };

  uiTipInvite = UIDialog::Create<TesvoGame::UITipInvite>(root, "UITipInvite");
  // The flow sends the invitation itself after a yes: the dialog only answers.
  if (uiTipInvite) uiTipInvite->sendInvitation = [] {};
  inviteFlow.askYesNo = [this](const std::string&, std::function<void(bool)> answer) {
    if (uiTipInvite)
      uiTipInvite->ShowNY(true, std::move(answer));
    else if (answer)
      answer(false);
  };
  inviteFlow.showMessage = [this](const std::string& text) { ShowMessageBox(uiAlert, text, false); };
  inviteFlow.Listen(true);
}

void UIControl::AutoStartGame() {
  if (UIBottom* b = bottom()) b->ShowFlashing(false);
  UIGameLink::Current().startNewGame("auto_start", false);
}

void UIControl::ShowGameMenu() {
  UIBottom* b = bottom();
  if (!b) return;
  b->ShowFlashing(false);
  if (b->node()->ActiveInHierarchy()) ShowDialog(uiGameTipBox[currentOrientation_]);
}

void UIControl::ChangeHandedLayout() {
  if (UIBottom* b = bottom()) b->SetLayout();
}

REGISTER_BEHAVIOUR_AS(UIControl, "UIControl");

}  // namespace UITesvo
