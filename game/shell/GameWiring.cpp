/*
 * Joins the main scene's table controller, screens and SDK services by filling their callback
 * slots, then audits the result. Awake finds the table and the screen controller, runs Connect,
 * lets afterConnect add its own links and ends with Check; OnDestroy undoes the work through
 * Disconnect. Many slots sit in process-wide tables while their lambdas refer to objects of the
 * scene, so they must be reset when the scene goes. A new slot therefore needs an assignment on
 * the Connect path, a line in Unconnected and, if it outlives the scene, a reset in Disconnect.
 */
#include "game/shell/GameWiring.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/services/StoreLinks.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "game/analytics/GAEvent.h"
#include "game/analytics/NotificationSender.h"
#include "game/control/GameControl.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SoundManager.h"
#include "game/custom/ThemeManager.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/custom/UITheme.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily.h"
#include "game/goals/UIGift.h"
#include "game/goals/UIGoals.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/SelfAdWrapper.h"
#include "game/sdk/selfad/ConnectSelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/sdk/startup/AdLogicManager.h"
#include "game/sdk/startup/SdkGameLinks.h"
#include "game/shell/UIBars.h"
#include "game/shell/KeyRouting.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIShell.h"

namespace game {

using UITesvo::UIControl;
using UITesvo::UIGameLink;

namespace {

// The separator goes in front of each name but the first: {"A.x", "B.y"} gives "A.x, B.y".
std::string JoinSlots(const std::vector<std::string>& slots) {
  std::string text;
  for (const std::string& s : slots) text += (text.empty() ? "" : ", ") + s;
  return text;
}

// Collects the names of slots that are empty or still hold their default's target.
class SlotAudit {
 public:
  // `table` is the prefix of the reported names, as in "UIGameLink.showRate".
  explicit SlotAudit(std::string table) : table_(std::move(table)) {}
  // Two std::function objects cannot be compared directly, so the types of their targets are. Each
  // lambda expression has its own type, so a slot still holding the default's lambda matches and a
  // connected one does not. Plain functions of one signature share a type: connecting one where
  // the default is another would be reported as unset. Without a fallback, just an empty slot
  // counts as missing.
  template <class Sig>
  void Expect(const char* name, const std::function<Sig>& now, const std::function<Sig>& fallback = {}) {
    const bool unset = !now || (fallback && now.target_type() == fallback.target_type());
    if (unset) missing_.push_back(table_ + "." + name);
  }
  // Moves the list out, so an audit is meant to be taken once, at its end.
  std::vector<std::string> Take() { return std::move(missing_); }

 private:
  std::string table_;
  std::vector<std::string> missing_;
};

// The audit is taken by value and callers move theirs in, since its names are used up here.
void Append(std::vector<std::string>& out, SlotAudit audit) {
  for (std::string& s : audit.Take()) out.push_back(std::move(s));
}

// The application leaves: the game is saved first, as after the game's own quit question.
void SaveAndQuit() {
  Messenger::Broadcast(EventDefine::QUIT_GAME);
  if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

// ---------------------------------------------------------------- the table controller

void ConnectTableControl(UIGameLink& link, GameControl& control) {
  // The lambdas copy this pointer and do not own the controller. They sit in the process-wide
  // link, so UIGameLink::Reset in Disconnect has to drop them when the table goes.
  GameControl* c = &control;
  // The state slots read the controller at each call, so a dialog sees the present value and not
  // the one at connection time.
  link.gameInit = [c] { return c->gameInit; };
  link.isWin = [c] { return c->isWin; };
  link.autoPlaying = [c] { return c->autoPlaying; };
  link.gameType = [c] { return c->gameType; };
  link.gameDateTime = [c] { return c->gameDateTime; };
  link.startNewGame = [c](const std::string& reason, bool showAd) { c->StartNewGame(reason, showAd); };
  link.startRandomGame = [c] { c->StartRandomGame(); };
  link.restartGame = [c] { c->RestartGame(); };
  link.setEmptyHistory = [c] { c->SetEmptyHistory(); };
  link.hideCards = [c] { c->ShowCards(false); };
}

// The controller's own calls into the screen: the win dialog and the daily notice.
void ConnectControlToScreen(GameControl& control, UIControl& ui) {
  // These lambdas refer to the screen controller, so Disconnect sets the slots to null.
  control.onWin = [&ui] { ui.ShowWinDialog(); };
  control.needShowDailyNotice = [] { return DailyNotice::NeedShowDailyNotice(); };
  control.showDailyNotice = [&ui] { ui.ShowDailyNotice(); };
}

// ---------------------------------------------------------------- the screen shell

void ConnectScreen(UIGameLink& link, UIControl& ui) {
  // All bottom bars are updated, not just the one of the current orientation, so the other one is
  // right when the screen turns.
  link.refreshDailyTip = [&ui] {
    for (UITesvo::UIBottom* b : ui.uiBottom)
      if (b) b->ShowDailyTips(DailyNotice::DailyBottomTipVisible());
  };
  link.showThemeTip = [&ui](bool show) {
    for (UITesvo::UIBottom* b : ui.uiBottom)
      if (b) b->ShowThemeTips(show);
  };
  link.playSound = [](const std::string& name) {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(name);
  };
  // The rate box is picked at the call, by the orientation of that moment.
  link.showRate = [&ui] { return TesvoSDK::OfferRateBox(ui.uiRateBox[ui.currentOrientation()]); };
  // The win dialog shows the theme tip when the wins reach a theme's unlock count.
  link.themeUnlockWins = [] {
    // Themes with a `deal` of 0 or less are left out: the counts 0, 5 and 20 give {5, 20}. Without
    // a theme manager the list is empty.
    std::vector<int> wins;
    if (const ThemeManager* themes = ThemeManager::Instance())
      for (const Theme& theme : themes->themes())
        if (theme.deal > 0) wins.push_back(theme.deal);
    return wins;
  };
  UITesvo::ConnectGiftLink(link, ui.uiGiftProgress);
}

// The win dialog records a won daily deal in the daily record.
void ConnectDailyRecord(UIGameLink& link) {
  // The daily slots use the date part of their argument alone. Without a daily record the
  // questions answer false or 0 and a score is dropped.
  link.dailyIsMonthTopScore = [](const engine::DateTime& d, int score) {
    DataDaily* data = DataDaily::Instance();
    return data && data->TopScoreInMonth(d.year, d.month, score);
  };
  link.dailyIsSolved = [](const engine::DateTime& d) {
    DataDaily* data = DataDaily::Instance();
    return data && data->Solved(d.year, d.month, d.day);
  };
  link.dailyCompleteDays = [](const engine::DateTime& d) {
    DataDaily* data = DataDaily::Instance();
    return data ? data->GetCompleteCount(d.year, d.month) : 0;
  };
  link.dailySetScore = [](const engine::DateTime& d, int score) {
    if (DataDaily* data = DataDaily::Instance()) data->SetTodayScore(d.year, d.month, d.day, score);
  };
}

// The goals screen's "Go" opens the calendar of the screen as it is now: a window that
// follows its shape may differ from the stored orientation setting.
void ConnectGoals(UIControl& ui) {
  for (UITesvo::UIGoals* goals : ui.uIGoals) {
    if (!goals) continue;
    // Given as a function, so the goals screen learns the layout in use when it asks, separately
    // from the stored setting below.
    goals->currentLayout = [&ui] { return ui.currentOrientation(); };
    goals->orientationSetting = [] {
      const GameSetting* g = GameSetting::Instance();
      return g ? g->orientation : 2;
    };
    goals->showDaily = [&ui](int) {
      // Open calendars are closed first, whichever layout they belong to; otherwise one made for
      // another shape could stay open beside the new one.
      for (UITesvo::UIDaily* calendar : ui.daily.uiDaily)
        if (calendar && calendar->IsShow()) calendar->Close(false);
      ui.ShowDailyCalendar();
    };
  }
}

// ---------------------------------------------------------------- the SDK

void ConnectSdk(UIControl& ui) {
  // The deployment settings first: the application id in them reaches the facade and
  // self-promotion as the links are made.
  TesvoSDK::ServiceSettings::ApplyResource(TesvoSDK::AdLogicManager::SERVICES_RESOURCE);
  SdkGameLinks::Install();
  // Self-promotion fills the facade's hooks before any provider starts; with no asset
  // host set it asks for nothing.
  TesvoSDK::AdSdk* sdk = TesvoSDK::AdSdk::Instance();
  TesvoSDK::ConnectSelfAd(sdk);
  // Set before the facade check, so self-promotion's exit can end the application even when there
  // is no facade.
  TesvoSDK::SelfAdExitHooks::Current().quitApplication = [] {
    if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
  };
  // Without a facade the rest is skipped, including the consent opener and the theme picker's
  // banner slots. Unconnected then lists the facade itself as missing.
  if (!sdk) return;
  // There is no background to go to here: the SDK's quit dialogs save and end the game.
  sdk->hooks.sendToBack = SaveAndQuit;
  sdk->hooks.openUrl = [](const std::string& url) {
    engine::platform::services::StoreLinks::Current().Open(url);
  };
  sdk->hooks.getAllPackages = [] { TesvoSDK::TesvoUtils::GetAllPackages(); };
  // The consent dialog of the orientation in use, made when the SDK asks for it.
  if (TesvoSDK::AdLogicManager* logic = TesvoSDK::AdLogicManager::Instance())
    logic->openConsentDialog = [&ui](engine::Node* canvas) {
      // Orientation 1 takes the layout with the "_L" suffix and other values the plain one. A null
      // canvas falls back to the screen's own node, and Create returns null when the layout or its
      // component is missing, hence the check before Show.
      const char* layout = ui.currentOrientation() == 1 ? "UIGDPRConfirmDialog_L" : "UIGDPRConfirmDialog";
      auto* dialog =
          TesvoSDK::UIDialog::Create<TesvoSDK::UIGDPRConfirmDialog>(canvas ? canvas : ui.node(), layout);
      if (dialog) dialog->Show();
    };
  // The theme picker keeps the banner off while it is open.
  for (UITesvo::UITheme* theme : ui.uithemes) {
    if (!theme) continue;
    // The facade is looked up again at each call instead of capturing `sdk`, so the picker holds
    // no pointer to it.
    theme->showBanner = [] {
      if (TesvoSDK::AdSdk* s = TesvoSDK::AdSdk::Instance()) s->ShowBanner();
    };
    theme->hideBanner = [] {
      if (TesvoSDK::AdSdk* s = TesvoSDK::AdSdk::Instance()) s->HideBanner();
    };
  }
}

// The options' and the language picker's flow events, and the calendar's reminder switch.
void ConnectAnalytics(UIControl& ui) {
  // Captures nothing, so copies of it can be given to several screens and hold no reference to
  // this function's locals.
  const auto flow = [](const std::string& e) {
    if (TesvoGame::GAEvent* ga = TesvoGame::GAEvent::Instance()) ga->SendFlow(e);
  };
  for (UITesvo::UIOption* options : ui.uiOption) {
    if (!options) continue;
    options->sendFlow = flow;
    // The language picker is optional; an options screen without one gets just its own slot.
    if (options->uiLanguage) options->uiLanguage->sendFlow = flow;
  }
  for (UITesvo::UIDaily* calendar : ui.daily.uiDaily)
    if (calendar && calendar->uiCheckToggle)
      calendar->uiCheckToggle->onValueChanged.AddListener([](bool on) {
        if (auto* sender = TesvoGame::NotificationSender::Instance()) sender->OnNotifySettingChanged(on);
      });
}

}  // namespace

// The base class is initialised before slots_, so the message is built from the names before they
// are moved away.
UnconnectedSlots::UnconnectedSlots(std::vector<std::string> slots)
    : std::runtime_error("the main scene has unconnected slots: " + JoinSlots(slots)),
      slots_(std::move(slots)) {}

// `table` and `ui` must outlive the links, which keep references to them. ConnectSdk belongs to
// the link's setup too: it runs SdkGameLinks::Install, which fills the link's showBanner and
// cancelNotification.
void GameWiring::Connect(TableBehaviour& table, UIControl& ui) {
  GameControl& control = table.control();
  UIGameLink& link = UIGameLink::Current();
  ConnectTableControl(link, control);
  ConnectControlToScreen(control, ui);
  ConnectScreen(link, ui);
  ConnectDailyRecord(link);
  ConnectGoals(ui);
  ConnectSdk(ui);
  ConnectAnalytics(ui);
  // Asked afresh at each call, so the table needs no notice when a dialog opens or closes.
  table.dialogOpen = [&ui] { return TopmostDialog(&ui) != nullptr; };
}

// Gathers one audit per table of slots and returns names in the form "table.slot"; an empty result
// means nothing was found missing. It just reads, so it can be called at other times than
// start-up. Slots added to one of these tables go unnoticed until they are listed here.
std::vector<std::string> GameWiring::Unconnected() {
  std::vector<std::string> out;
  const UIGameLink& l = UIGameLink::Current();
  // A fresh set of defaults serves as the comparison, since these slots hold a working default
  // function when nobody has connected them.
  const UIGameLink d = UIGameLink::Defaults();
  SlotAudit ui("UIGameLink");
  ui.Expect("gameInit", l.gameInit, d.gameInit);
  ui.Expect("isWin", l.isWin, d.isWin);
  ui.Expect("autoPlaying", l.autoPlaying, d.autoPlaying);
  ui.Expect("gameType", l.gameType, d.gameType);
  ui.Expect("gameDateTime", l.gameDateTime, d.gameDateTime);
  ui.Expect("startNewGame", l.startNewGame, d.startNewGame);
  ui.Expect("startRandomGame", l.startRandomGame, d.startRandomGame);
  ui.Expect("restartGame", l.restartGame, d.restartGame);
  ui.Expect("setEmptyHistory", l.setEmptyHistory, d.setEmptyHistory);
  ui.Expect("showBanner", l.showBanner, d.showBanner);
  ui.Expect("hideCards", l.hideCards, d.hideCards);
  ui.Expect("refreshDailyTip", l.refreshDailyTip, d.refreshDailyTip);
  ui.Expect("showThemeTip", l.showThemeTip, d.showThemeTip);
  ui.Expect("playSound", l.playSound, d.playSound);
  ui.Expect("dailyIsMonthTopScore", l.dailyIsMonthTopScore, d.dailyIsMonthTopScore);
  ui.Expect("dailyIsSolved", l.dailyIsSolved, d.dailyIsSolved);
  ui.Expect("dailyCompleteDays", l.dailyCompleteDays, d.dailyCompleteDays);
  ui.Expect("dailySetScore", l.dailySetScore, d.dailySetScore);
  ui.Expect("themeUnlockWins", l.themeUnlockWins, d.themeUnlockWins);
  ui.Expect("cancelNotification", l.cancelNotification, d.cancelNotification);
  ui.Expect("giftProgressStart", l.giftProgressStart, d.giftProgressStart);
  ui.Expect("giftClaimTick", l.giftClaimTick, d.giftClaimTick);
  ui.Expect("showRate", l.showRate, d.showRate);
  Append(out, std::move(ui));

  SlotAudit table("GameSdkLink");
  const GameSdkLink& t = GameControl::sdkLink;
  // No defaults are passed for this table, so a slot counts as connected as soon as it holds a
  // function.
  table.Expect("breakPoint", t.breakPoint);
  table.Expect("gameStarted", t.gameStarted);
  table.Expect("gameWon", t.gameWon);
  table.Expect("gameFailed", t.gameFailed);
  table.Expect("gameUnfinished", t.gameUnfinished);
  table.Expect("showBanner", t.showBanner);
  Append(out, std::move(table));

  SlotAudit control("GameControl");
  if (GameControl* c = GameControl::gameControl) {
    control.Expect("onWin", c->onWin);
    control.Expect("needShowDailyNotice", c->needShowDailyNotice);
    control.Expect("showDailyNotice", c->showDailyNotice);
  } else {
    // A missing controller gets one entry for the whole table, since there are no slots to look
    // at.
    out.push_back("GameControl (no table controller)");
  }
  Append(out, std::move(control));

  // The screens' own links across rooms: the goals screen's calendar, the calendar's boards.
  if (const UIControl* shell = UIControl::Instance) {
    // Index 0 is the plain copy of a screen and index 1 the "_L" copy, so a gap in the second
    // goals screen reads "UIGoals_L.showDaily". A screen that does not exist adds no entry.
    for (int i = 0; i < 2; ++i) {
      const std::string copy = i == 0 ? "" : "_L";
      SlotAudit goals("UIGoals" + copy);
      if (const UITesvo::UIGoals* g = shell->uIGoals[i]) {
        goals.Expect("showDaily", g->showDaily);
        goals.Expect("currentLayout", g->currentLayout);
      }
      Append(out, std::move(goals));
      SlotAudit themes("UITheme" + copy);
      if (const UITesvo::UITheme* t = shell->uithemes[i]) {
        themes.Expect("showBanner", t->showBanner);
        themes.Expect("hideBanner", t->hideBanner);
      }
      Append(out, std::move(themes));
      SlotAudit calendar("UIDaily" + copy);
      if (const UITesvo::UIDaily* d = shell->daily.uiDaily[i]) {
        calendar.Expect("showSevenDays", d->showSevenDays);
        calendar.Expect("showScoreBoard", d->showScoreBoard);
      }
      Append(out, std::move(calendar));
    }
  }

  SlotAudit ads("AdSdkHooks");
  if (const TesvoSDK::AdSdk* sdk = TesvoSDK::AdSdk::Instance()) {
    const TesvoSDK::AdSdkHooks& h = sdk->hooks;
    // The same defaults that Disconnect writes back, so after a disconnect these hooks count as
    // unconnected again.
    const TesvoSDK::AdSdkHooks hd = TesvoSDK::AdSdk::DefaultHooks();
    ads.Expect("watchDogBlocksAds", h.watchDogBlocksAds, hd.watchDogBlocksAds);
    ads.Expect("isRated", h.isRated, hd.isRated);
    ads.Expect("gdprConsent", h.gdprConsent, hd.gdprConsent);
    ads.Expect("openUrl", h.openUrl, hd.openUrl);
    ads.Expect("sendToBack", h.sendToBack, hd.sendToBack);
    ads.Expect("getAllPackages", h.getAllPackages, hd.getAllPackages);
    ads.Expect("openQuitDialog", h.openQuitDialog, hd.openQuitDialog);
    ads.Expect("isQuitDialogShowing", h.isQuitDialogShowing, hd.isQuitDialogShowing);
    ads.Expect("rewardBoardReady", h.rewardBoardReady, hd.rewardBoardReady);
  } else {
    out.push_back("AdSdkHooks (no ad facade)");
  }
  Append(out, std::move(ads));

  // Unlike the facade above, a missing AdLogicManager is passed over without an entry.
  if (const TesvoSDK::AdLogicManager* logic = TesvoSDK::AdLogicManager::Instance()) {
    SlotAudit start("AdLogicManager");
    start.Expect("openConsentDialog", logic->openConsentDialog);
    Append(out, std::move(start));
  }

  SlotAudit self("SelfAdHooks");
  const TesvoSDK::SelfAdHooks& s = TesvoSDK::SelfAdHooks::Current();
  // Checked for emptiness alone, while the exit hooks below are also compared with their defaults.
  self.Expect("init", s.init);
  self.Expect("getAvailableAd", s.getAvailableAd);
  self.Expect("openAdsWindow", s.openAdsWindow);
  Append(out, std::move(self));

  SlotAudit exits("SelfAdExitHooks");
  const TesvoSDK::SelfAdExitHooks& e = TesvoSDK::SelfAdExitHooks::Current();
  const TesvoSDK::SelfAdExitHooks ed = TesvoSDK::SelfAdExitHooks::Defaults();
  exits.Expect("sendToBack", e.sendToBack, ed.sendToBack);
  exits.Expect("quitApplication", e.quitApplication, ed.quitApplication);
  Append(out, std::move(exits));
  return out;
}

void GameWiring::Check() {
  const std::vector<std::string> missing = Unconnected();
  if (missing.empty()) return;
  // The slots are logged one by one before the exception, so the full list is in the log even if
  // the throw ends the start-up. With kRefuseUnconnected off, the game goes on with the gaps.
  for (const std::string& slot : missing) engine::log::Error("wiring: " + slot + " is not connected");
  if (kRefuseUnconnected) throw UnconnectedSlots(missing);
}

void GameWiring::Disconnect() {
  // Uninstall comes first because it still writes into the current UIGameLink; Reset then returns
  // that whole table to its defaults.
  SdkGameLinks::Uninstall();
  UIGameLink::Reset();
  // The controller may be gone before this behaviour is destroyed, so its slots are cleared just
  // when it still exists.
  if (GameControl* c = GameControl::gameControl) {
    c->onWin = nullptr;
    c->needShowDailyNotice = nullptr;
    c->showDailyNotice = nullptr;
  }
  // At quit the facade is gone already and takes its hooks with it.
  if (!TesvoSDK::AdSdk::ApplicationIsQuitting())
    if (TesvoSDK::AdSdk* sdk = TesvoSDK::AdSdk::Instance()) sdk->hooks = TesvoSDK::AdSdk::DefaultHooks();
  // These hook tables are process-wide and would otherwise carry this scene's functions into the
  // next one.
  TesvoSDK::SelfAdHooks::Reset();
  TesvoSDK::SelfAdExitHooks::Current() = TesvoSDK::SelfAdExitHooks::Defaults();
  // The consent opener holds the screen, which goes with the scene.
  if (!TesvoSDK::AdLogicManager::ApplicationIsQuitting())
    if (TesvoSDK::AdLogicManager* logic = TesvoSDK::AdLogicManager::Instance())
      logic->openConsentDialog = nullptr;
}

void GameWiring::Awake() {
  auto& scenes = engine::SceneManager::Get();
  auto* table = scenes.FindObjectOfType<TableBehaviour>();
  UIControl* ui = UIControl::Instance;
  if (!table || !ui) {
    // The missing half is logged and nothing is connected, but the steps after this branch still
    // run, so Check reports the open slots as well.
    engine::log::Error("wiring: the main scene has no table or no screen controller");
  } else {
    Connect(*table, *ui);
    // Remembered so that OnDestroy does not reset links this instance did not make.
    connected_ = true;
  }
  // Runs before Check, so slots filled by this callback count as connected.
  if (afterConnect) afterConnect();
  Check();
}

void GameWiring::OnDestroy() {
  if (connected_) Disconnect();
}

REGISTER_BEHAVIOUR(GameWiring);

}  // namespace game
