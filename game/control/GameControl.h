// The one controller of the card table: it deals, resumes, saves and restarts games,
// detects the win, offers and plays auto-complete, finds hints, and lays the table out
// for the screen's orientation and the player's hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/RoutineRunner.h"
#include "engine/time/Clock.h"
#include "engine/work/BackgroundWork.h"
#include "game/control/DealCardsAni.h"
#include "game/control/GameServices.h"
#include "game/control/HintMoveCtrl.h"
#include "game/control/SolvableData.h"
#include "solver/Action.h"
#include "game/control/TableLayout.h"
#include "game/table/CardSlot.h"
#include "game/table/MoveCardCtrl.h"
#include "game/table/Table.h"

namespace game {

// The auto-complete offer panel.
class UIAutoComplete {
 public:
  std::function<void(bool)> callback;
  bool active = false;

  void Show(bool show, std::function<void(bool)> cb) {
    callback = std::move(cb);
    active = show;
  }
  bool IsShow() const { return active; }
  // The panel's button.
  void OnConfirmBtn() {
    auto cb = callback;
    active = false;
    if (cb) cb(true);
  }
};

// The facts of the game on the table that the SDK side reports (analytics).
struct GamePlayFacts {
  std::string reason;  // why the deal started ("menu", "daily", "random", ...)
  std::string roundId;
  int gameType = 0;
  bool draw3 = false;
  bool isReplay = false;  // a restart of the same deal
  int moves = 0;
  int duration = 0;  // seconds played
  HelperCounts helpers;
  int unsolveCards = 0;  // face-down cards in the seven columns
};

// What the table tells the SDK side: break points for the interstitial gate and the
// game's life events for analytics and reminders. Installed once by the SDK start-up;
// an empty entry does nothing, so the table plays the same without the SDK.
struct GameSdkLink {
  // A new deal or a restart: the gate may show an advert. It must never hold the deal.
  std::function<void()> breakPoint;
  std::function<void(const GamePlayFacts&)> gameStarted;
  std::function<void(const GamePlayFacts&)> gameWon;
  // A game that was not won was left for a new deal or a restart.
  std::function<void(const GamePlayFacts&)> gameFailed;
  // The application was paused during a game in progress (`roundId` empty while the
  // deal is still being laid out).
  std::function<void(const GamePlayFacts&)> gameUnfinished;
  // The rate prompt finished: the banner may show again.
  std::function<void()> showBanner;
};

class GameControl : public TableHost {
 public:
  enum class GameType { normal = 0, daily = 1, RandomLevel = 2, vegas = 3 };

  // The one link of every controller (set at start-up, cleared by tests).
  static inline GameSdkLink sdkLink;
  // The facts of the game on the table now.
  GamePlayFacts PlayFacts() const;

  struct Services {
    SaveStore& store;
    GameStats& stats;
    ProgressRecords& records;
    TableSettings& settings;
    SolvableData& deals;
    std::function<void(const std::string&, int)> broadcast = [](const std::string&, int) {};
    std::function<void(const std::string&)> playSound = [](const std::string&) {};
    // The local calendar date now, and whole Unix seconds now.
    std::function<engine::DateTime()> today = [] { return engine::Clock::Current().LocalNow(); };
    std::function<std::int64_t()> nowSeconds = [] {
      return static_cast<std::int64_t>(engine::Clock::Current().UnixSeconds());
    };
  };

  explicit GameControl(Services services);
  ~GameControl() override;

  // The one instance while it exists.
  static GameControl* gameControl;

  Table& table() { return table_; }
  TableLayout& layout() { return layout_; }
  const std::vector<CardBase*>& deck() const { return table_.deck(); }

  bool isWin = false;
  bool autoPlaying = false;
  bool gameInit = true;
  bool moving = false;
  bool fromDailyNotice = false;  // the daily calendar was opened from the daily notice
  bool showRateFinish = false;   // the rate prompt has finished in this run
  int gameType = 0;
  engine::DateTime gameDateTime;
  std::optional<CardSolvableRound> currentRound;
  int currentOrientation = 0;
  std::int64_t lastInputTimeStamp = 0;
  std::int64_t lastHintTimeStamp = 0;
  UIHint uiHint;
  UIAutoComplete uiAutoComplete;
  HintMoveCtrl hintCtrl;
  DealCardsAni dealCardAni;
  std::vector<std::unique_ptr<MoveCardCtrl>> movingList;

  // Called at the win (the win dialog opens there).
  std::function<void()> onWin;
  // The daily-notice rule of the screen shell; none means never.
  std::function<bool()> needShowDailyNotice;
  std::function<void()> showDailyNotice;
  // Called whenever the running game's routines are stopped (a new game, a restart):
  // helpers that play on the table (the magic wand) end there too.
  std::function<void()> onStopGameRoutines;

  // ---- life cycle ----
  // First frame: resume the saved game, or show the daily notice, or deal a new game
  // 1.2 s later.
  void Start();
  // One frame: the hint animator, the routines, the card table.
  void Update(float dt);
  void OnApplicationPause(bool paused);
  // Any pointer press on the screen (notes the time, hides a shining hint).
  void OnPointerDown();

  // ---- commands ----
  bool StartNewGame(const std::string& reason, bool showAd);
  bool StartDailyGame(const engine::DateTime& dt);
  bool StartRandomGame();
  bool RestartGame();
  // The cards: hidden on the first frame and behind the win dialog, so a table without
  // a game shows no stacked deck; a deal, a restart or a resumed game shows them.
  void ShowCards(bool show) { cardsShown_ = show; }
  bool CardsShown() const { return cardsShown_; }
  // The table with its cards ("ShowTableMessage"; the calendar shows it before a deal).
  void ShowTable(bool show) { ShowCards(show); }
  void UndoMove();
  void ShowHint();
  void DoShowHint(bool autoHint);
  void AcceptAutoComplete() { uiAutoComplete.OnConfirmBtn(); }
  // A magic wand was spent on this table's game.
  void OnWandUsed();
  // "ShowFinishRateMessage": the rate prompt is over; asks for the banner again.
  void OnShowFinishRateMessage();

  // ---- saving ----
  bool LoadGame();
  void SaveGameState();
  void SaveHistory();
  void SetEmptyHistory();

  // ---- checks ----
  bool CheckGameWin() override;
  bool CheckGamePoint() override;
  // The auto-complete condition, without side effects.
  bool AutoCompleteReady() const;
  static bool CheckAble2Win(const std::vector<CardBase*>& stock, const std::vector<CardAnchor*>& anchors);

  // ---- layout ----
  // The screen's pixel size: sets the table scale, the drag scale and, when the
  // orientation changes, re-lays the table.
  void SetScreenSize(engine::Vec2 pixels);
  void ChangeCardSite(int orientation);
  void RefreshCards();
  std::string GetGameLayoutData() const;
  static std::string GetCardString(const CardBase* card);

  // Seconds until the controller next needs a frame (0 = keep frames coming), for the
  // frame loop's idle waits.
  double SecondsUntilDue() const;

  // A deal, a restore or a restart is running; every entry point refuses meanwhile.
  bool Busy() const { return busy_; }
  bool autoPlayRunning() const { return autoPlayId_ != 0 && runner_.IsRunning(autoPlayId_); }

  // ---- TableHost ----
  ScoreKeeper& Score() override { return s_.stats; }
  void PlaySound(const std::string& name) override;
  int CardMode() const override { return s_.settings.cardMode == 3 ? 3 : 1; }
  // The draw mode the game on the table was dealt in; the draw setting may change later,
  // but the game is recorded in the mode it began with.
  int DealtMode() const { return dealtMode_; }
  // The player has made a move (or an undo) in this deal, before or since a restart.
  bool DealTouched() const { return touched_ || s_.stats.Moves() > 0; }
  int CurrentOrientation() const override { return currentOrientation; }
  bool Clickable() const override { return !isWin && !autoPlaying && !busy_; }
  void Broadcast(const std::string& event, int value) override { s_.broadcast(event, value); }

 private:
  engine::Routine DoStartNewGame2(CardSolvableRound round, std::string reason);
  engine::Routine DoLoadGame2(std::vector<CardSlot::CardSlotData> piles, std::string jStats);
  engine::Routine DoRestartGame();
  engine::Routine DoAutoPlaying();
  engine::Routine CheckHintTimer();

  void BeginDeal(CardSolvableRound round, const std::string& reason);
  // The search and show behind DoShowHint; true when a hint was shown.
  bool TryShowHint(bool autoHint);
  // The SDK link's entries, each only when set; a failing one is logged, never thrown.
  void Report(const std::function<void(const GamePlayFacts&)>& entry, const GamePlayFacts& facts) const;
  void PassBreakPoint() const;
  // A running, unwon game is about to be replaced or restarted.
  bool GameInProgress() const { return !gameInit && !isWin && currentRound.has_value(); }
  std::string reason_;
  // Ends everything that belongs to the game on the table before it is replaced.
  void StopGameRoutines();
  bool OnShowSiteHint(bool autoHint);
  bool OnShowSmartMoveHint(bool autoHint);
  void PlayShowHintAni(const std::vector<CardBase*>& cards, CardSlot* target, bool autoHint);
  void PlayShiningHintAni(int width, int height, engine::Vec3 position);
  // When the table's own hint search finds nothing, the solver looks from this position
  // in the background; its first move is shown once it arrives, if no move came between.
  void StartSolverHint(bool autoHint);
  void ShowSolverMove(const solver::Action& action, bool autoHint);
  void StartAutoMove(CardSlot* source, CardSlot* site);
  // Which kind of pile a saved pile is (stock, waste, column or foundation).
  CardSlot::Type PileRole(const CardSlot* pile) const;
  // The pile records under "prefix + type" for the 13 piles, validated as a whole.
  std::optional<std::vector<CardSlot::CardSlotData>> ReadPiles(const std::string& prefix, bool requireAll);
  std::vector<CardSlot*> SavedPiles() const;  // stock, waste, columns, foundations
  // The saved game's draw mode (the setting when the save does not say).
  int SavedDealtMode() const;
  static constexpr const char* kSavedModeKey = "SaveHistory_CardMode";

  Services s_;
  Table table_;
  TableLayout layout_;
  engine::RoutineRunner runner_;
  engine::RoutineId autoPlayId_ = 0;
  bool laidOut_ = false;
  int dealtMode_ = 1;
  bool touched_ = false;
  int laidOutHand_ = 0;
  bool busy_ = false;
  bool cardsShown_ = true;
  bool autoStartPending_ = false;
  float autoStartIn_ = 0;
  double frameTime_ = 0;
  engine::Vec2 screen_{720, 1280};
  engine::BackgroundWork solveWork_;
  int solveMoveCount_ = -1;  // the table's move count the running solve was asked for
};

}  // namespace game
