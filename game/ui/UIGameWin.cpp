/*
 * Runs the win dialog: it shows and hides the panel, records the finished game and passes the
 * follow-up to other parts of the game. SetData reads the old records, stores the new result,
 * fills the texts and then starts a wait that ends in Reveal. Reveal starts the gift bar, whose
 * completion event shows the button row. The node should be active before SetData, because on an
 * inactive one the wait is skipped and Reveal runs at once. playingAni blocks both buttons during
 * a record, and waitId_ tracks the running wait.
 */
#include "game/ui/UIGameWin.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"

namespace UITesvo {

namespace {

// Listeners belong to other parts of the game: one that throws must not break the win.
template <class... Args>
void SafeBroadcast(const char* event, const Args&... args) {
  try {
    Messenger::Broadcast(event, args...);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("UIGameWin: broadcasting '") + event + "' failed: " + e.what());
  }
}

// Counts the days in the seven-day record with a score above zero. SetData calls it before and
// after storing today's score to see whether this win added a day.
int PositiveDays() {
  int days = 0;
  if (game::ScoreStats* scores = game::ScoreStats::Instance())
    for (const game::ScoreData& day : scores->day7Status())
      if (day.score > 0) ++days;
  return days;
}

std::vector<engine::Node*> NodeList(const engine::Behaviour& b, const char* field) {
  std::vector<engine::Node*> out;
  const nlohmann::json& f = b.Fields();
  // The type check comes first because indexing a const json object by an absent key is undefined.
  // Entries that are not strings or name no node are skipped, so positions in the result can
  // differ from those in the layout list.
  if (!f.contains(field) || !f[field].is_array()) return out;
  for (const auto& path : f[field])
    if (path.is_string())
      if (engine::Node* n = b.node()->Find(path.get<std::string>())) out.push_back(n);
  return out;
}

}  // namespace

int DaysInMonth(const engine::DateTime& d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12) return 30;
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not. February 2024 therefore gives 29,
  // and February 1900 falls through to the table's 28. A month outside 1 to 12 has already
  // returned 30, which keeps the table index in range.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  return d.month == 2 && leap ? 29 : kDays[d.month - 1];
}

void UIGameWin::Awake() {
  Bind();
  Messenger::AddListener(EventDefine::GIFT_PROGRESS_ANIM_COMPLETED, this, &UIGameWin::OnProgressCompleted);
  Messenger::AddListener(EventDefine::GIFT_REWARD_CLAIM, this, &UIGameWin::OnGiftClaim);
}

void UIGameWin::OnDestroy() {
  try {
    Messenger::RemoveListener(EventDefine::GIFT_PROGRESS_ANIM_COMPLETED, this,
                              &UIGameWin::OnProgressCompleted);
    Messenger::RemoveListener(EventDefine::GIFT_REWARD_CLAIM, this, &UIGameWin::OnGiftClaim);
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("UIGameWin: ") + e.what());
  }
}

// Awake, Show and SetData all call this, so the parts are found whichever runs first. The bound_
// guard matters because a second pass would add the click listeners again and one click would act
// twice.
void UIGameWin::Bind() {
  if (bound_) return;
  bound_ = true;
  uiScore = TextField(*this, "uiScore");
  uiTime = TextField(*this, "uiTime");
  uiMoves = TextField(*this, "uiMoves");
  uiTodayBest = TextField(*this, "uiTodayBest");
  uiRecord = TextField(*this, "uiRecord");
  uiNewGameBtn = ButtonField(*this, "uiNewGameBtn");
  uiConformBtn = ButtonField(*this, "uiConformBtn");
  uiProgress = OptionalNode(*this, "uiProgress");
  uiBtnParent = OptionalNode(*this, "uiBtnParent");
  uiNewRecord = OptionalNode(*this, "uiNewRecord");
  uiCrownList = NodeList(*this, "uiCrownList");
  uiRecordBar = NodeList(*this, "uiRecordBar");
  uiRecordStar = NodeList(*this, "uiRecordStar");
  if (uiNewGameBtn) uiNewGameBtn->onClick.AddListener([this] { OnNewGameBtn(); });
  if (uiConformBtn) uiConformBtn->onClick.AddListener([this] { OnConfirmBtn(); });
}

void UIGameWin::Show(bool show) {
  if (!show) {
    // Hidden before the wait ended (the back key, a new deal): finish the wait now, so
    // the next win does not find the buttons held or the gift bar and button row
    // waiting for a routine that deactivation has ended.
    StopWaiting();
    playingAni = false;
    SetActiveOf(uiNewRecord, false);
    node()->SetActive(false);
    return;
  }
  node()->SetActive(true);
  Bind();
  LocalizeTexts(node());
  EaseIn();
  UIGameLink::Current().playSound("victory-wav");
}

void UIGameWin::EaseIn() {
  // A soft pop: the dialog fades in while its panel grows to full size.
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    // Ends a fade left from an earlier opening before alpha is reset, so two tweens never drive
    // the same node. The panel's scale below gets the same treatment.
    engine::Tweens::KillTarget(node());
    group->SetAlpha(0);
    engine::Tweens::Fade(node(), 1, 0.2f).SetEase(engine::Ease::OutQuad);
  }
  if (engine::Node* panel = node()->Find("Panel")) {
    engine::Tweens::KillTarget(panel);
    panel->SetLocalScale(0.88f);
    engine::Tweens::Scale(panel, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
  }
}

// Zero means no wait is running, which is also what WaitDone reports, so calling this repeatedly
// does no harm.
void UIGameWin::StopWaiting() {
  if (waitId_ != 0) StopCoroutine(waitId_);
  waitId_ = 0;
}

void UIGameWin::SetData() {
  Bind();
  UIGameLink& link = UIGameLink::Current();
  const engine::DateTime d = link.gameDateTime();
  const int t = link.gameType();

  // 1. The gift bar and the button row appear when the wait is over.
  StopWaiting();
  SetActiveOf(uiProgress, false);
  SetActiveOf(uiBtnParent, false);

  // 2. A theme unlocks exactly at this number of wins.
  const game::DataStatistics* data = game::DataStatistics::Instance();
  const int wins = data ? data->winTimes() : 0;
  for (int deal : link.themeUnlockWins())
    if (deal == wins) link.showThemeTip(true);

  // 3. The come-back reminder and the saved game are no longer wanted.
  link.cancelNotification(10001);
  link.setEmptyHistory();

  // 4. Daily and vegas games confirm; normal and random deals offer the next game.
  SetActiveOf(uiConformBtn, t == 1 || t == 3);
  SetActiveOf(uiNewGameBtn, t == 0 || t == 2);

  // 5. Stop the clock and add the win bonus.
  game::Stats* stats = game::Stats::Instance();
  int score = 0, moves = 0, seconds = 0;
  std::string clock = "00:00";
  if (stats) {
    stats->Pause();
    stats->SetWin();
    // Read after SetWin so that the bonus is part of the score used in every comparison, record
    // and text below.
    score = stats->score;
    moves = stats->moves;
    seconds = stats->timeElapse;
    clock = game::Stats::FormatClock(seconds);
  }

  // 6. Records of the draw mode and of the daily month.
  const game::GameSetting* setting = game::GameSetting::Instance();
  const int mode = setting ? setting->cardMode : 1;
  game::TotalStats* total = game::TotalStats::Instance();
  // These comparisons and the daily queries below must come before dailySetScore and SetGameStats.
  // Once this win is stored, it would be compared with itself, and the day could already count as
  // solved.
  const bool bestScore = total && total->IsNewBestScore(mode, score);
  const bool bestMoves = total && total->IsNewBestMoves(mode, moves);
  const bool bestTime = total && total->IsNewBestTime(mode, seconds);
  const bool monthTop = link.dailyIsMonthTopScore(d, score);
  const bool solvedBefore = link.dailyIsSolved(d);
  const int completeDays = link.dailyCompleteDays(d);
  const int monthDays = DaysInMonth(d);

  // 7.
  SetTextOf(uiScore, std::to_string(score));
  SetTextOf(uiTime, clock);
  SetTextOf(uiMoves, std::to_string(moves));

  // 8, 9. The seven-day record before and after today's score.
  const int lastStatus = PositiveDays() - 1;
  game::ScoreStats* scores = game::ScoreStats::Instance();
  if (scores) scores->SetTodayScore(score, moves, seconds);

  // 10, 11, 12.
  if (t == 1) {
    link.dailySetScore(d, score);
    SafeBroadcast("DailyChallenge");
  }
  SafeBroadcast("TimeLimitAccumulatesVictories", seconds);
  SafeBroadcast("LimitingStepTotalVictory", moves);
  if (total) total->SetGameStats(mode, true, score, moves, seconds);
  if (mode == 3) SafeBroadcast("3CardTotalVictory");

  // 13.
  int todayBest = score;
  if (scores) {
    // Read after SetTodayScore, so this win is already among today's scores. Without a store or
    // any entries, the text falls back to this game's score.
    const std::vector<game::ScoreData> today = scores->GetTodayTopScore();
    if (!today.empty()) todayBest = today.front().score;
  }
  SetTextOf(uiTodayBest, std::to_string(todayBest));
  SetTextOf(uiRecord, std::to_string(total ? total->GetTotalStats().bestScore : score));

  // 14.
  const int currentStatus = PositiveDays() - 1;
  engine::log::Debug("currentStatus = " + std::to_string(currentStatus) +
                     ", lastStatus = " + std::to_string(lastStatus));

  // 15, 16, 17. What confirming hands on to the bottom bar.
  playGetCrownAni = false;
  confirmCallback = nullptr;
  if (t == 1 && !solvedBefore) {
    playGetCrownAni = true;
    // completeDays was read before today's result was stored, so one is added for today. With 9
    // complete days this gives 10 and the medal message; with 10 it gives 11 and the crown
    // message. In a 30-day month, 29 gives 30 and the medal again.
    const int days = completeDays + 1;
    // Captures by value because the callback runs on a later click, long after these locals are
    // gone.
    confirmCallback = [days, monthDays, d, monthTop] {
      if (days == 10 || days == 20 || days == monthDays)
        SafeBroadcast(EventDefine::ShowDailyWinMedalAniMessage, days);
      else
        SafeBroadcast(EventDefine::ShowDailyWinCrownAniMessage, d, monthTop);
    };
  } else if (currentStatus > lastStatus) {
    playGetCrownAni = true;
    confirmCallback = [] {};
  }

  // 18, 19. A record holds the buttons for the wait.
  playingAni = bestScore || bestMoves || bestTime;
  SetActiveOf(uiNewRecord, playingAni);
  // The wait runs after every win, record or not; only the button lock and the badge depend on a
  // record.
  if (node()->ActiveInHierarchy()) {
    waitId_ = StartCoroutine(WaitAndReveal());
  } else {
    Reveal();
  }

  // 20.
  link.hideCards();
  link.refreshDailyTip();
  SafeBroadcast("OrdinaryCumulativeVictory");
}

engine::Routine UIGameWin::WaitAndReveal() {
  co_await engine::WaitSeconds{kWaitSeconds};
  // Cleared before Reveal, so that a StopWaiting reached from there does not try to stop the
  // routine that is still running.
  waitId_ = 0;
  Reveal();
}

void UIGameWin::Reveal() {
  playingAni = false;
  SetActiveOf(uiNewRecord, false);
  SetActiveOf(uiProgress, true);
  UIGameLink& link = UIGameLink::Current();
  // Without a gift bar nobody reports the fill's end: the button row shows now.
  if (link.giftProgressStart)
    link.giftProgressStart();
  else
    OnProgressCompleted();
  const bool rate = link.showRate();
  engine::log::Debug(std::string("showRate") + (rate ? "True" : "False"));
}

void UIGameWin::OnConfirmBtn() {
  if (playingAni) return;
  if (playGetCrownAni && confirmCallback) {
    // The callback is moved out and the member emptied before the call, so the follow-up runs at
    // most once, even if it leads back into this dialog.
    std::function<void()> cb = std::move(confirmCallback);
    confirmCallback = nullptr;
    cb();
  }
  Show(false);
}

void UIGameWin::OnNewGameBtn() {
  if (playingAni) return;
  UIGameLink& link = UIGameLink::Current();
  const int t = link.gameType();
  Show(false);
  link.showBanner();
  if (t != 0)
    link.startRandomGame();
  else
    link.startNewGame("continue", true);
}

// Reached from the gift bar's completion event, or straight from Reveal when no gift bar is
// connected.
void UIGameWin::OnProgressCompleted() {
  SetActiveOf(uiBtnParent, true);
}

void UIGameWin::OnGiftClaim() {
  if (UIGameLink::Current().giftClaimTick) UIGameLink::Current().giftClaimTick();
}

bool HandleBackKey() {
  if (UIGameWin* win = engine::SceneManager::Get().FindObjectOfType<UIGameWin>(false); win && win->IsShow()) {
    // A shown win dialog takes the key even while a record blocks its buttons: OnConfirmBtn then
    // does nothing, but true is still returned, so no other dialog closes.
    win->OnConfirmBtn();
    return true;
  }
  return UIDialogHost::Instance().CloseNewest();
}

void UIBackKey::Update() {
  if (engine::Input::BackPressed()) HandleBackKey();
}

}  // namespace UITesvo
