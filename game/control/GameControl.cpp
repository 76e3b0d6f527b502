/*
 * Runs the life of a card game on the table: dealing, resuming, restarting, saving, hints,
 * automatic completion and the win. Start() comes first, then Update() each frame steps the solver
 * work and the routines on `runner_` that do the longer jobs. The flags `busy_`, `autoPlaying`,
 * `isWin` and `gameInit` are shared by nearly all of it and decide what may run at a given moment.
 * The store keeps two records: the deal as it was laid out, under the bare pile names, for a
 * restart, and the current table under "SaveHistory_" for a resume.
 */
#include "game/control/GameControl.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <set>

#include "engine/base/Log.h"
#include "game/control/SolveJob.h"
#include "game/control/TablePosition.h"
#include "game/table/CardPiles.h"

namespace game {

// Points to the control constructed last; the destructor clears it only when it still points to
// the object being destroyed.
GameControl* GameControl::gameControl = nullptr;

namespace {

constexpr float kAutoStartDelay = 1.2f;
// Compared with a strict ">" on whole seconds, so the automatic hint comes after 6 seconds without
// input.
constexpr int kHintIdleSeconds = 5;
constexpr int kShineSeconds = 7;
// The trial counter starts at 0 and is tested after a layout has failed, so up to 1001 layouts are
// tried.
constexpr int kMaxTrials = 1000;

void Debug(const std::string& line) {
  engine::log::Debug(line);
}
void Warning(const std::string& line) {
  engine::log::Warning(line);
}

// Writes the form that ParseDate() reads back. "12/31/2020" takes 10 characters and the
// terminator, so 16 bytes suffice; snprintf would cut a longer text.
std::string FormatDate(const engine::DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year);
  return buf;
}

// Exact "MM/dd/yyyy".
std::optional<engine::DateTime> ParseDate(const std::string& s) {
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return std::nullopt;
  // The digits are checked before std::stoi, which would throw on a text without a number.
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  engine::DateTime d;
  d.month = std::stoi(s.substr(0, 2));
  d.day = std::stoi(s.substr(3, 2));
  d.year = std::stoi(s.substr(6, 4));
  // The month is tested first, so DaysInMonth() is not asked about a month outside 1 to 12. A date
  // such as 02/30 is refused here.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > engine::DaysInMonth(d.year, d.month))
    return std::nullopt;
  return d;
}

// At most three digits reach std::stoi, so it cannot overflow. "2" gives 2; "7" and "-1" give
// nothing.
std::optional<int> ParseGameType(const std::string& s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int v = std::stoi(s);
  if (v < 0 || v > 3) return std::nullopt;
  return v;
}

}  // namespace

GameControl::GameControl(Services services) : s_(std::move(services)), table_(*this) {
  gameControl = this;
  // The callback keeps `this`, so the control must stay at the same address for as long as the
  // deal animation can play sounds.
  dealCardAni.playSound = [this](const std::string& n) { PlaySound(n); };
  // Gives the piles a place before SetScreenSize() brings the real screen.
  layout_.ChangePortraitLayout(table_, s_.settings.leftHanded == 1);
  Debug("hint init");
}

GameControl::~GameControl() {
  // The routines work on members of this object, so they are stopped before the members are
  // destroyed.
  runner_.StopAll();
  if (gameControl == this) gameControl = nullptr;
}

void GameControl::PlaySound(const std::string& name) {
  if (s_.settings.sound == 0) return;
  s_.playSound(name);
}

// ---------------------------------------------------------------- life cycle

void GameControl::Start() {
  // This routine runs as long as the control does: StopGameRoutines() does not stop it, and it
  // checks the game flags by itself.
  runner_.Start(CheckHintTimer(), "hint_timer");
  ShowCards(false);
  if (!LoadGame()) {
    if (needShowDailyNotice && needShowDailyNotice()) {
      if (showDailyNotice) showDailyNotice();
    } else {
      // Armed only when there is no saved game and no daily notice; Update() counts the delay down
      // and then starts the game.
      autoStartPending_ = true;
      autoStartIn_ = kAutoStartDelay;
    }
  }
  s_.broadcast("layout_ready", 0);
}

void GameControl::Update(float dt) {
  frameTime_ += dt;
  hintCtrl.OnUpdate(dt);
  // A move or an undo since the solve was asked for makes its answer moot.
  if (solveWork_.Busy() && table_.history().Count() != solveMoveCount_) solveWork_.CancelAll();
  // Comes after the check above, so an answer for an older table is dropped before it can be
  // handed out.
  solveWork_.Update();
  if (autoStartPending_) {
    autoStartIn_ -= dt;
    if (autoStartIn_ <= 0) {
      autoStartPending_ = false;
      StartNewGame("auto_start", false);
    }
  }
  if (uiHint.show && uiHint.playAni && s_.nowSeconds() - uiHint.shiningTime > kShineSeconds)
    uiHint.Show(false);
  runner_.Step(dt, dt);
  table_.Update(dt);
}

// Tells the caller how long it may wait before the next frame is needed; 0 asks for one at once
// because something is moving or being polled.
double GameControl::SecondsUntilDue() const {
  if (hintCtrl.state != HintMoveCtrl::State::none || !movingList.empty()) return 0;
  double due = std::min(table_.SecondsUntilDue(), runner_.SecondsUntilDue(1.0));
  if (autoStartPending_) due = std::min(due, static_cast<double>(std::max(0.0f, autoStartIn_)));
  if (uiHint.show && uiHint.playAni) due = 0;  // the shine pulses
  if (solveWork_.Busy()) due = 0;                // a solve's answer is polled each frame
  return due;
}

void GameControl::OnPointerDown() {
  lastInputTimeStamp = s_.nowSeconds();
  // During a hint demonstration `autoPlaying` is set and the frame travels with the card copies,
  // so a touch must not hide it.
  if (!autoPlaying) uiHint.Show(false);
}

void GameControl::OnApplicationPause(bool paused) {
  Debug("AdSdk OnApplicationPause");
  if (!paused) return;
  // The save above comes first because a mobile system may end a paused app without further
  // notice.
  SaveGameState();
  // A game in progress: the come-back reminder, and the report when a deal is known.
  if (!gameInit && !isWin) Report(sdkLink.gameUnfinished, PlayFacts());
}

// ---------------------------------------------------------------- the SDK link

GamePlayFacts GameControl::PlayFacts() const {
  GamePlayFacts f;
  f.reason = reason_;
  // Empty for a resumed game, since DoLoadGame2() drops the round.
  f.roundId = currentRound ? currentRound->roundId : "";
  f.gameType = gameType;
  f.draw3 = CardMode() == 3;
  f.moves = s_.stats.Moves();
  f.duration = s_.stats.PlayedSeconds();
  f.helpers = s_.stats.Helpers();
  // Counts the cards in the columns that are not turned up: 21 right after a deal, 0 when
  // automatic completion becomes possible.
  for (CardAnchor* a : table_.cardAnchorList())
    for (CardBase* c : a->cardStack)
      if (!c->flip()) ++f.unsolveCards;
  return f;
}

void GameControl::Report(const std::function<void(const GamePlayFacts&)>& entry,
                         const GamePlayFacts& facts) const {
  // Hooks are optional, and a std::exception from one is logged and swallowed: several callers are
  // in the middle of a routine or a win, which must run to its end even when a report fails.
  if (!entry) return;
  try {
    entry(facts);
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("marrowby: a game report failed: ") + e.what());
  }
}

void GameControl::OnShowFinishRateMessage() {
  showRateFinish = true;
  if (!sdkLink.showBanner) return;
  try {
    sdkLink.showBanner();
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("marrowby: the banner request failed: ") + e.what());
  }
}

void GameControl::PassBreakPoint() const {
  if (!sdkLink.breakPoint) return;
  try {
    sdkLink.breakPoint();
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("marrowby: the advert break failed: ") + e.what());
  }
}

// ---------------------------------------------------------------- new games

void GameControl::StopGameRoutines() {
  // Clears what belongs to the game being left, so that no old animation, hint or solver answer
  // touches the next table. An `autoPlayId_` of 0 means that no automatic play is running.
  autoStartPending_ = false;
  if (autoPlayId_) runner_.Stop(autoPlayId_);
  autoPlayId_ = 0;
  movingList.clear();
  hintCtrl.Clear();
  solveWork_.CancelAll();
  uiHint.Show(false);
  if (uiAutoComplete.IsShow()) uiAutoComplete.Show(false, nullptr);
  if (onStopGameRoutines) onStopGameRoutines();
}

bool GameControl::StartNewGame(const std::string& reason, bool showAd) {
  if (busy_) {
    engine::log::Warning("marrowby: a deal is already running; new game refused");
    return false;
  }
  autoStartPending_ = false;
  int w = s_.records.WinTimes();
  // A normal game still unwon at this point changes the difficulty point first, because
  // GetRoundByDp() below reads it to pick the deal.
  if (!isWin && gameType == static_cast<int>(GameType::normal))
    s_.records.UpdateDifficultyPoint(s_.records.DpUp());
  // From ten wins on the deal is random. StartRandomGame() sets its own reason "random" and passes
  // the break point whatever `showAd` says.
  if (w >= 10) return StartRandomGame();
  gameType = static_cast<int>(GameType::normal);
  s_.broadcast("deal_info", gameType);
  gameDateTime = s_.today();
  int lastId = 0;
  CardSolvableRound round =
      s_.deals.GetRoundByDp({w, s_.records.DifficultyPoint(), s_.records.Protect()}, lastId);
  s_.records.SetLastPlayRoundId(lastId);
  if (showAd) {
    s_.broadcast("TotalOpening", 0);
    PassBreakPoint();
  }
  BeginDeal(std::move(round), reason);
  return true;
}

bool GameControl::StartDailyGame(const engine::DateTime& dt) {
  if (busy_) {
    engine::log::Warning("marrowby: a deal is already running; daily game refused");
    return false;
  }
  gameType = static_cast<int>(GameType::daily);
  s_.broadcast("deal_info", gameType);
  // Keeps the chosen date, not today's, because SaveHistory() stores it with the game.
  gameDateTime = dt;
  Debug("dt.DayOfYear = " + std::to_string(dt.DayOfYear()));
  // The deal is asked for by day of the year alone: 1 February is day 32 in each year.
  CardSolvableRound round = s_.deals.GetDailyRound(dt.DayOfYear());
  s_.broadcast("TotalOpening", 0);
  PassBreakPoint();
  BeginDeal(std::move(round), "daily");
  return true;
}

bool GameControl::StartRandomGame() {
  if (busy_) {
    engine::log::Warning("marrowby: a deal is already running; random game refused");
    return false;
  }
  gameType = static_cast<int>(GameType::RandomLevel);
  s_.broadcast("deal_info", gameType);
  int lastId = 0;
  CardSolvableRound round = s_.deals.GetRandomRound(lastId);
  s_.records.SetLastPlayRoundId(lastId);
  s_.broadcast("TotalOpening", 0);
  PassBreakPoint();
  BeginDeal(std::move(round), "random");
  return true;
}

void GameControl::BeginDeal(CardSolvableRound round, const std::string& reason) {
  // Must come before the routine starts, since PlayFacts() still describes the game being left;
  // the routine resets its counters and later replaces its round.
  if (GameInProgress()) Report(sdkLink.gameFailed, PlayFacts());
  busy_ = true;  // set before the routine's first step, so nothing can start another
  StopGameRoutines();
  runner_.Start(DoStartNewGame2(std::move(round), reason), "deal");
}

// A cheap estimate, not a proof: two of three signs must hold. They are more than 5
// stock-to-column fits, more than 1 move between columns, and an ace on a column top or in the
// stock. With 6 fits, no column move and one ace the sum is 1+0+1 = 2, so the layout passes.
bool GameControl::CheckAble2Win(const std::vector<CardBase*>& stock,
                                const std::vector<CardAnchor*>& anchors) {
  int countAce = 0, moveableRowCards = 0, moveableDeckCards = 0;
  for (CardAnchor* a : anchors)
    if (CardBase* t = a->GetTopCard(); t && t->rank == 1) ++countAce;
  for (CardBase* c : stock)
    if (c->rank == 1) ++countAce;
  for (CardAnchor* i : anchors) {
    CardBase* t = i->GetTopCard();
    if (!t) continue;
    for (CardAnchor* j : anchors)
      if (i != j && j->CanDropCard(t)) ++moveableRowCards;
  }
  // Counts pairs, so a stock card that fits two columns adds 2.
  for (CardBase* c : stock)
    for (CardAnchor* a : anchors)
      if (a->CanDropCard(c)) ++moveableDeckCards;
  Debug("CheckAble2Win countAce = " + std::to_string(countAce) + ", moveableRowCards = " +
        std::to_string(moveableRowCards) + ", moveableDeckCards = " + std::to_string(moveableDeckCards));
  int holds = (moveableDeckCards > 5) + (moveableRowCards > 1) + (countAce > 0);
  return holds >= 2;
}

// `round` and `reason` are taken by value so that they live in the coroutine's frame; the caller's
// objects are gone after the first suspension.
engine::Routine GameControl::DoStartNewGame2(CardSolvableRound round, std::string reason) {
  s_.stats.Pause();
  if (!gameInit && !isWin) {
    // A deal left before the first move was never played: it is no game lost.
    if (DealTouched()) s_.records.RecordLostGame(dealtMode_);
    // The abandoned game is counted lost now; its save goes at the same moment, so a
    // crash before the new deal is saved can neither resume it nor count it again.
    SetEmptyHistory();
  }
  // Set only after the lost game above was recorded, which needs the mode of the old deal.
  dealtMode_ = CardMode();
  touched_ = false;
  isWin = false;
  // Keeps undo and hints away while the cards are being laid out.
  autoPlaying = true;
  gameInit = false;
  moving = false;
  s_.stats.Pause();
  s_.stats.Reset();
  s_.stats.SetReason(reason);
  table_.ResetAll();
  // A copy, so the shuffling leaves the order of the table's own deck alone.
  std::vector<CardBase*> dealList = table_.deck();
  const auto& columns = table_.cardAnchorList();
  for (int trial = 0;; ++trial) {
    for (CardAnchor* a : columns) a->Clear();
    // Fisher-Yates shuffle: n runs from 52 down to 2, and a random card among the first n is
    // swapped to place n-1, which is then settled.
    for (int n = static_cast<int>(dealList.size()); n >= 2; --n) {
      int k = std::uniform_int_distribution<int>(0, n - 1)(s_.deals.rng());
      std::swap(dealList[k], dealList[n - 1]);
    }
    size_t next = 0;
    // Column i gets i+1 cards, 28 in total, which leaves 24 for the trial stock.
    for (int i = 0; i < 7; ++i)
      for (int k = 0; k <= i; ++k) columns[i]->cardStack.push_back(dealList[next++]);
    std::vector<CardBase*> trialStock(dealList.begin() + next, dealList.end());
    if (CheckAble2Win(trialStock, columns)) break;
    if (trial >= kMaxTrials) {
      engine::log::Warning("marrowby: no trial layout passed; dealing the last one");
      break;
    }
    // Gives up the frame after each failed trial, so a long search does not freeze the screen.
    co_await engine::WaitFrame{};
  }
  // The trial cards were put in only for the check; the animation fills the columns itself.
  for (CardAnchor* a : columns) a->Clear();
  // Shown as the deal lays them out, not while the layout is chosen.
  ShowCards(true);
  co_await dealCardAni.StartDeal(dealList, table_.cardDeck(), columns, round);
  for (CardAnchor* a : columns) a->SetRefresh();
  table_.cardDeck()->SetRefresh();
  table_.history().Clear();
  // Writes the snapshot that RestartGame() returns to. Waste and foundations are empty after a
  // deal and are not written, so ReadPiles() has to accept them as missing. Clearing "Stats" marks
  // that there is no game to resume yet.
  s_.store.Batch([&] {
    s_.store.SetString("Stats", "");
    s_.store.SetString(table_.cardDeck()->type, table_.cardDeck()->ToJsonString());
    for (CardAnchor* a : columns) s_.store.SetString(a->type, a->ToJsonString());
  });
  autoPlaying = false;
  co_await engine::WaitFrame{};
  // The round and the reason are set before the report at the end, which reads them through
  // PlayFacts().
  currentRound = round;
  reason_ = reason;
  busy_ = false;
  s_.broadcast("start_game", 0);
  Report(sdkLink.gameStarted, PlayFacts());
}

// ---------------------------------------------------------------- saving and resuming

std::vector<CardSlot*> GameControl::SavedPiles() const {
  // The order is a contract: ReadPiles() returns its records in it, and the restoring loops match
  // record i with pile i.
  std::vector<CardSlot*> out{table_.cardDeck(), table_.cardDraw()};
  for (CardAnchor* a : table_.cardAnchorList()) out.push_back(a);
  for (CardSite* s : table_.cardSiteList()) out.push_back(s);
  return out;
}

CardSlot::Type GameControl::PileRole(const CardSlot* pile) const {
  if (pile == table_.cardDeck()) return CardSlot::Type::deck;
  if (pile == table_.cardDraw()) return CardSlot::Type::draw;
  for (const CardAnchor* a : table_.cardAnchorList())
    if (pile == a) return CardSlot::Type::anchor;
  return CardSlot::Type::site;
}

// Reads and checks a whole table without touching the one in play; one bad record rejects
// everything. The prefix "SaveHistory_" selects the saved game, an empty one the deal snapshot.
// `requireAll` decides whether a missing pile is an error or an empty pile.
std::optional<std::vector<CardSlot::CardSlotData>> GameControl::ReadPiles(const std::string& prefix,
                                                                          bool requireAll) {
  std::vector<CardSlot::CardSlotData> piles;
  std::set<int> seen;
  for (CardSlot* pile : SavedPiles()) {
    std::string text = s_.store.GetString(prefix + pile->type);
    if (text.empty()) {
      if (requireAll) return std::nullopt;
      piles.push_back({pile->anchorIndex, {}});
      continue;
    }
    auto data = ParseSlotData(text);
    if (!data) return std::nullopt;
    if (data->anchorIndex != pile->anchorIndex) {
      engine::log::Warning("marrowby: record " + prefix + pile->type + " names pile " +
                           std::to_string(data->anchorIndex));
      return std::nullopt;
    }
    if (const std::string why = ImpossiblePileReason(PileRole(pile), *data); !why.empty()) {
      engine::log::Warning("marrowby: record " + prefix + pile->type + " is no reachable position: " + why);
      return std::nullopt;
    }
    for (const auto& c : data->cards) {
      // With ranks 1 to 13 the key differs for each card: suit 0 gives 1 to 13, suit 1 gives 14 to
      // 26.
      if (!seen.insert(c.suit * 13 + c.rank).second) {
        engine::log::Warning("marrowby: saved table repeats a card: suit " + std::to_string(c.suit) +
                             ", rank " + std::to_string(c.rank));
        return std::nullopt;
      }
    }
    piles.push_back(std::move(*data));
  }
  // Repeats were refused above, so a count of 52 means a full deck.
  if (seen.size() != 52) {
    engine::log::Warning("marrowby: saved table holds " + std::to_string(seen.size()) + " cards, not 52");
    return std::nullopt;
  }
  return piles;
}

// Checks every stored part before it changes the game's state, so a false return leaves the
// control free to start a new game.
bool GameControl::LoadGame() {
  Debug("LoadGameLoadGameLoadGame");
  if (busy_) return false;
  std::string jStats = s_.store.GetString("Stats");
  Debug("jStats = " + engine::log::Value(jStats));
  // An empty "Stats" is the sign for no saved game; both a new deal and SetEmptyHistory() leave it
  // that way.
  if (jStats.empty()) return false;
  auto piles = ReadPiles("SaveHistory_", true);
  if (!piles) {
    engine::log::Warning("marrowby: saved game is incomplete or damaged; a new game starts");
    return false;
  }
  std::string typeText = s_.store.GetString("SaveHistory_GameType");
  Debug("SaveHistory_GameType = " + engine::log::Value(typeText));
  auto type = ParseGameType(typeText);
  if (!type) {
    engine::log::Warning("marrowby: saved game type '" + typeText.substr(0, 20) +
                         "' is not one of 0..3; the saved game is discarded and a new game starts");
    return false;
  }
  std::string dateText = s_.store.GetString("SaveHistory_DateTime");
  Debug("SaveHistory_DateTime = " + engine::log::Value(dateText));
  if (dateText.empty()) return false;
  auto date = ParseDate(dateText);
  if (!date) {
    engine::log::Warning("marrowby: Loadgame datetime parse error. datetime = " +
                         engine::log::Value(dateText));
    return false;
  }
  gameType = *type;
  gameDateTime = *date;
  dealtMode_ = SavedDealtMode();
  touched_ = false;
  s_.broadcast("deal_info", gameType);
  gameInit = false;
  // Raised before the routine starts, so that no deal or save can slip in during its first wait.
  busy_ = true;
  autoStartPending_ = false;
  runner_.Start(DoLoadGame2(std::move(*piles), jStats), "restore");
  return true;
}

engine::Routine GameControl::DoLoadGame2(std::vector<CardSlot::CardSlotData> piles, std::string jStats) {
  autoPlaying = false;
  moving = false;
  isWin = false;
  movingList.clear();
  ShowCards(true);
  co_await engine::WaitFrame{};
  std::vector<CardSlot*> targets = SavedPiles();
  for (size_t i = 0; i < targets.size(); ++i) targets[i]->FromJsonString(piles[i], table_.deck());
  // The table is already restored here, so unreadable counters cost the player the statistics but
  // not the game.
  if (!s_.stats.FromJsonString(jStats))
    engine::log::Warning("marrowby: saved statistics are unreadable; the resumed game starts at 0");
  // The save does not hold the round. A resumed game therefore reports an empty round id, and a
  // restart of it leaves the difficulty point unchanged.
  currentRound.reset();
  busy_ = false;
  s_.broadcast("start_game", 0);
}

// The saved game is written as one unit, so a crash in the middle of a save leaves the
// previous save whole instead of a mixture of two tables.
void GameControl::SaveHistory() {
  // The deal snapshot under the bare pile names is not touched, so a restart still leads back to
  // the first layout.
  s_.store.Batch([this] {
    s_.store.SetString("Stats", s_.stats.ToJsonString());
    for (CardSlot* pile : SavedPiles()) s_.store.SetString("SaveHistory_" + pile->type, pile->ToJsonString());
    s_.store.SetString("SaveHistory_GameType", std::to_string(gameType));
    s_.store.SetString("SaveHistory_DateTime", FormatDate(gameDateTime));
    s_.store.SetString(kSavedModeKey, std::to_string(dealtMode_));
  });
}

int GameControl::SavedDealtMode() const {
  const std::string text = s_.store.GetString(kSavedModeKey);
  if (text == "1" || text == "3") return text == "3" ? 3 : 1;
  // Saves from before the mode was kept: the setting is the best guess there is.
  if (!text.empty())
    engine::log::Warning("marrowby: saved draw mode '" + text + "' is unknown; using the setting");
  return CardMode();
}

void GameControl::SetEmptyHistory() {
  // Empty texts count as missing for the readers. The deal snapshot stays, because a restart must
  // work after the saved game is cleared.
  s_.store.Batch([this] {
    for (CardSlot* pile : SavedPiles()) s_.store.SetString("SaveHistory_" + pile->type, "");
    for (const char* key :
         {"SaveHistory_GameType", "SaveHistory_DateTime", kSavedModeKey, "MoveHistory", "Stats"})
      s_.store.SetString(key, "");
  });
}

void GameControl::SaveGameState() {
  // The clock stops even when nothing is saved below.
  s_.stats.Pause();
  // A deal, restore or restart in progress has a half-built table: never save it over
  // the good save.
  if (gameInit || isWin || busy_) return;
  // Nor a table with a card out of every pile (the magic wand carrying it): that save
  // could never be resumed and would cost the player the game.
  std::size_t cards = 0;
  // The piles must add up to the full deck; ReadPiles() would refuse anything but 52 cards.
  for (const CardSlot* pile : SavedPiles()) cards += pile->cardStack.size();
  if (cards != table_.deck().size()) {
    engine::log::Warning("marrowby: " + std::to_string(table_.deck().size() - cards) +
                         " card(s) in flight; the last saved game is kept");
    return;
  }
  SaveHistory();
}

bool GameControl::RestartGame() {
  if (busy_ || isWin || gameInit) return false;
  // Read here only to learn whether a restart is possible, before the game is reported as failed;
  // the routine reads it again when it needs the cards.
  auto snapshot = ReadPiles("", false);
  if (!snapshot) {
    engine::log::Warning("marrowby: the deal snapshot is unusable; a new game starts instead");
    return StartNewGame("menu", false);
  }
  if (GameInProgress()) Report(sdkLink.gameFailed, PlayFacts());
  PassBreakPoint();
  busy_ = true;
  StopGameRoutines();
  runner_.Start(DoRestartGame(), "restart");
  return true;
}

engine::Routine GameControl::DoRestartGame() {
  co_await engine::WaitFrame{};
  auto snapshot = ReadPiles("", false);
  table_.history().Clear();
  table_.ResetAll();
  ShowCards(true);
  if (snapshot) {
    std::vector<CardSlot*> targets = SavedPiles();
    for (size_t i = 0; i < targets.size(); ++i) targets[i]->FromJsonString((*snapshot)[i], table_.deck());
  }
  co_await engine::WaitFrame{};
  touched_ = DealTouched();  // a restart plays the same deal on: it stays played
  s_.stats.Reset();
  // The saved game still shows the table before the restart, so it is dropped; the next save
  // writes the restarted one.
  SetEmptyHistory();
  autoPlaying = false;
  for (CardSlot* pile : SavedPiles()) pile->SetRefresh();
  if (currentRound) s_.records.UpdateDifficultyPoint(-s_.records.DpDown());
  busy_ = false;
  GamePlayFacts facts = PlayFacts();
  facts.isReplay = true;
  Report(sdkLink.gameStarted, facts);
}

// ---------------------------------------------------------------- undo

void GameControl::UndoMove() {
  if (autoPlaying || isWin || busy_) return;
  // Counted only when the table really took a move back; with an empty history nothing is added.
  if (table_.UndoMove()) s_.stats.CountHelper(GameStats::Helper::undo);
}

// ---------------------------------------------------------------- magic wand

void GameControl::OnWandUsed() {
  // Only a game on the table has a count to add to.
  if (gameInit || isWin) return;
  s_.stats.CountHelper(GameStats::Helper::wand);
}

// ---------------------------------------------------------------- win and auto-complete

bool GameControl::CheckGameWin() {
  // A second call after the win returns here, so the records, the report and the hook run once per
  // game.
  if (isWin) return true;
  for (CardSite* site : table_.cardSiteList()) {
    CardBase* top = site->GetTopCard();
    // A foundation with a king (rank 13) on top counts as complete; an empty one ends the check.
    if (!top || top->rank != 13) return false;
  }
  isWin = true;
  autoPlaying = false;
  s_.broadcast("finish_game", 0);
  if (uiAutoComplete.IsShow()) uiAutoComplete.Show(false, nullptr);
  bool daily = currentRound && currentRound->roundType == CardSolvableRound::RoundType::daily;
  s_.records.SetWinResult(daily);
  // The saved game is cleared at the win, so a crash before the win dialog closes can
  // never resume a finished game.
  SetEmptyHistory();
  // Sent before `currentRound` is reset below, because the facts include its id.
  Report(sdkLink.gameWon, PlayFacts());
  if (onWin) onWin();
  currentRound.reset();
  return true;
}

bool GameControl::AutoCompleteReady() const {
  for (CardAnchor* a : table_.cardAnchorList())
    if (a->HaveUnflipCard()) return false;
  // With one card per draw each stock card comes to the top at some point, so stock and waste may
  // still hold cards. With three per draw some stay covered, so the stock must be empty and the
  // waste down to one card at most.
  return CardMode() == 1 || (table_.cardDeck()->Count() == 0 && table_.cardDraw()->Count() < 2);
}

bool GameControl::CheckGamePoint() {
  bool yes = !isWin && !autoPlaying && !busy_ && AutoCompleteReady();
  if (!yes) {
    // Takes the offer back when the table no longer meets the condition, for example after an
    // undo.
    if (uiAutoComplete.IsShow()) uiAutoComplete.Show(false, nullptr);
    return false;
  }
  Debug("Reach game point!!!!!!!!");
  if (!uiAutoComplete.IsShow()) {
    uiAutoComplete.Show(true, [this](bool accepted) {
      // The condition is checked again on acceptance: the draw mode or the table may
      // have changed since the offer was shown.
      if (!accepted || isWin || autoPlaying || busy_ || !AutoCompleteReady()) return;
      autoPlaying = true;
      autoPlayId_ = runner_.Start(DoAutoPlaying(), "auto_play");
    });
  }
  return true;
}

// Moves the top card to its foundation in the piles at once; the controller then only flies its
// picture there. The move is entered in the history, so it is recorded like any other. The
// foundation is refreshed when the flight ends, the source pile straight away.
void GameControl::StartAutoMove(CardSlot* source, CardSlot* site) {
  CardBase* card = source->GetTopCard();
  table_.history().Add(
      Move::CreateMove(source->anchorIndex, site->anchorIndex, 1, false, 0, false, -1, true));
  auto ctrl = std::make_unique<MoveCardCtrl>(site);
  ctrl->speedRate = 2;
  site->AddCards({card}, -1);
  ctrl->PutawayMove(
      {card}, [site](MoveCardCtrl::State) { site->SetRefresh(); }, 0.6f, Ease::OutCirc);
  movingList.push_back(std::move(ctrl));
  source->PopCards(1);
  source->SetRefresh();
  Debug("DoAutoPlaying SmartMoveSite = " + card->ToString());
}

engine::Routine GameControl::DoAutoPlaying() {
  // Stock steps (draws and recycles) since the last card went to a foundation. More
  // than one full pass through stock and waste without one means the position cannot
  // be finished by foundation moves alone: the routine ends and the table stays playable.
  int idleSteps = 0;
  for (;;) {
    if (isWin) co_return;
    // One card flies at a time: the next one is chosen after the previous controller has left the
    // list.
    if (movingList.empty()) {
      if (CheckGameWin()) co_return;
      CardSlot* site = nullptr;
      bool moved = false;
      // The waste is tried before the columns, and one card is moved per round.
      if (CardBase* top = table_.cardDraw()->GetTopCard();
          top && table_.rules().SmartMoveSite(top, table_.cardDraw(), site)) {
        StartAutoMove(table_.cardDraw(), site);
        moved = true;
      }
      Debug("loop DoAutoPlaying 3");
      if (!moved) {
        for (CardAnchor* a : table_.cardAnchorList()) {
          CardBase* top = a->GetTopCard();
          if (top && table_.rules().SmartMoveSite(top, a, site)) {
            StartAutoMove(a, site);
            moved = true;
            break;
          }
        }
      }
      if (moved) {
        idleSteps = 0;
      } else {
        int stockCards = table_.cardDeck()->Count() + table_.cardDraw()->Count();
        // Ten cards in stock and waste with one per draw give 10/1+2 = 12 steps; the 13th in a row
        // without a foundation move gives up. The 2 leaves room for the recycle.
        int passSteps = stockCards / CardMode() + 2;
        if (++idleSteps > passSteps || stockCards == 0 ||
            (table_.cardDeck()->Count() == 0 && table_.cardDraw()->Count() < 2)) {
          engine::log::Warning("marrowby: auto-complete found no foundation move in a full pass; stopped");
          autoPlaying = false;
          autoPlayId_ = 0;
          co_return;
        }
        if (table_.cardDeck()->Count() > 0) {
          // Uses the same handlers as a player's touch: a tap while the stock has cards, a press
          // when it is empty.
          table_.cardDeck()->OnTapCard(table_.cardDeck()->GetTopCard());
        } else {
          table_.cardDeck()->OnPress();
        }
        co_await engine::WaitFrame{};
        // Skips the lines below, which take the front of `movingList`; it is empty here.
        continue;
      }
    }
    movingList.front()->OnUpdate();
    if (movingList.front()->state == MoveCardCtrl::State::none) movingList.erase(movingList.begin());
    co_await engine::WaitFrame{};
  }
}

// ---------------------------------------------------------------- hints

void GameControl::ShowHint() {
  // Only a hint the player asked for and was shown counts; automatic hints do not.
  if (TryShowHint(false)) s_.stats.CountHelper(GameStats::Helper::hint);
}

void GameControl::DoShowHint(bool autoHint) {
  TryShowHint(autoHint);
}

// Tries the cheap hints first, then asks the solver. False can also mean that a solver answer is
// still on its way; that one counts itself, so ShowHint() does not count it twice.
bool GameControl::TryShowHint(bool autoHint) {
  if (uiHint.IsShowing()) return false;
  // No hint while automatic play runs or after the win: a hint would reopen input
  // under the running automatic play.
  if (autoPlaying || isWin || busy_) return false;
  if (OnShowSiteHint(autoHint) || OnShowSmartMoveHint(autoHint)) return true;
  StartSolverHint(autoHint);
  return false;
}

void GameControl::StartSolverHint(bool autoHint) {
  // Remembers the number of moves, by which both Update() and the callback notice that the table
  // has changed since.
  solveMoveCount_ = table_.history().Count();
  auto job = std::make_unique<SolveJob>(ReadTablePosition(table_, DealtMode()));
  solveWork_.Submit(std::move(job), [this, autoHint](engine::Job& done) {
    const solver::SolveResult& r = static_cast<SolveJob&>(done).result();
    Debug(std::string("solver hint: ") + solver::VerdictName(r.verdict) + " after " + std::to_string(r.nodes) +
         " positions");
    // The state is tested once more because the answer comes later; play may have gone on or
    // another hint may be showing.
    if (table_.history().Count() != solveMoveCount_ || uiHint.IsShowing()) return;
    if (autoPlaying || isWin || busy_) return;
    if (r.verdict != solver::Verdict::kSolvable || r.actions.empty()) return;
    ShowSolverMove(r.actions.front(), autoHint);
    if (!autoHint) s_.stats.CountHelper(GameStats::Helper::hint);
  });
}

void GameControl::ShowSolverMove(const solver::Action& action, bool autoHint) {
  const TableMove m = ToTableMove(table_, action);
  if (!m.from) {
    Warning("solver hint: the move " + solver::ToString(action) + " does not fit the table");
    return;
  }
  if (!m.card) {  // a draw or a recycle: the stock shines
    engine::Vec2 size = table_.cardSize;
    PlayShiningHintAni(static_cast<int>(size.x), static_cast<int>(size.y),
                       table_.cardDeck()->GetEmptyPosition(1).front());
    return;
  }
  const auto& pile = m.from->cardStack;
  // The chosen card moves with everything lying on it, so the hint covers the pile from there to
  // its end.
  auto first = std::find(pile.begin(), pile.end(), m.card);
  PlayShowHintAni(std::vector<CardBase*>(first, pile.end()), m.to, autoHint);
}

bool GameControl::OnShowSiteHint(bool autoHint) {
  CardSlot* target = nullptr;
  for (CardAnchor* a : table_.cardAnchorList()) {
    CardBase* top = a->GetTopCard();
    if (top && table_.rules().SmartMoveSite(top, a, target)) {
      PlayShowHintAni({top}, target, autoHint);
      return true;
    }
  }
  if (CardBase* top = table_.cardDraw()->GetTopCard();
      top && table_.rules().SmartMoveSite(top, table_.cardDraw(), target)) {
    PlayShowHintAni({top}, target, autoHint);
    return true;
  }
  return false;
}

bool GameControl::OnShowSmartMoveHint(bool autoHint) {
  CardSlot* target = nullptr;
  for (CardAnchor* a : table_.cardAnchorList()) {
    auto run = a->GetFlippedCards();
    // A run is not suggested for an empty pile, which would often only swap one empty column for
    // another.
    if (!run.empty() && table_.rules().SmartMove(run, a, target) && target->Count() > 0) {
      PlayShowHintAni(run, target, autoHint);
      return true;
    }
  }
  if (CardBase* top = table_.cardDraw()->GetTopCard();
      top && table_.rules().SmartMove({top}, table_.cardDraw(), target)) {
    PlayShowHintAni({top}, target, autoHint);
    return true;
  }
  CardDeck* stock = table_.cardDeck();
  engine::Vec2 size = table_.cardSize;
  // While stock or waste holds a card the hint is to draw, so the solver is reached only when both
  // are empty.
  if (stock->Count() > 0 || table_.cardDraw()->Count() > 0) {
    PlayShiningHintAni(static_cast<int>(size.x), static_cast<int>(size.y),
                       stock->GetEmptyPosition(1).front());
    return true;
  }
  return false;
}

void GameControl::PlayShowHintAni(const std::vector<CardBase*>& cards, CardSlot* target, bool autoHint) {
  int w = static_cast<int>(table_.cardSize.x), h = static_cast<int>(table_.cardSize.y);
  // The frame grows by 50 for each card beyond the first. Three cards give b = 100, and its centre
  // moves down by 50 units, so it covers the whole run.
  int b = 50 * (static_cast<int>(cards.size()) - 1);
  uiHint.Show(true);
  uiHint.SetSize(w, h + b);
  engine::Vec3 p = cards.front()->GetPosition();
  if (cards.size() > 1) p.y -= static_cast<float>(b / 2) * table_.unit;
  Debug("PlayShowHintAni width = " + std::to_string(w) + ", height = " + std::to_string(b));
  uiHint.SetPosition(p);
  if (autoHint) {
    uiHint.PlayShiningAni(true, s_.nowSeconds());
    return;
  }
  // The demonstration moves copies, so the real cards stay in their piles and nothing has to be
  // put back.
  std::vector<std::unique_ptr<CardBase>> copies;
  for (CardBase* c : cards) {
    auto copy = std::make_unique<CardBase>(c->suit, c->rank);
    copy->Flip(c->flip(), false);
    copy->slot = c->slot;
    copy->SetPosition(c->GetPosition());
    copies.push_back(std::move(copy));
  }
  hintCtrl.sourceSlot = target;
  // Blocks undo, further hints and the hint timer until the copies have arrived; the callback
  // releases them.
  autoPlaying = true;
  hintCtrl.HintMove(std::move(copies), &uiHint, [this](HintMoveCtrl::State) {
    uiHint.Show(false);
    autoPlaying = false;
  });
}

void GameControl::PlayShiningHintAni(int width, int height, engine::Vec3 position) {
  uiHint.Show(true);
  uiHint.SetSize(width, height);
  uiHint.SetPosition(position);
  uiHint.PlayShiningAni(true, s_.nowSeconds());
}

engine::Routine GameControl::CheckHintTimer() {
  for (;;) {
    co_await engine::WaitSeconds{1};
    if (s_.settings.hint != 1 || !s_.stats.Counting() || autoPlaying || isWin || busy_) continue;
    std::int64_t now = s_.nowSeconds();
    // Gives one automatic hint per pause. With input at second 100 it comes at 106 and sets the
    // hint stamp to 106; later checks fail until a new touch has a later stamp.
    if (now - lastInputTimeStamp > kHintIdleSeconds && lastHintTimeStamp < lastInputTimeStamp) {
      lastHintTimeStamp = now;
      DoShowHint(true);
    }
  }
}

// ---------------------------------------------------------------- layout

void GameControl::SetScreenSize(engine::Vec2 pixels) {
  screen_ = pixels;
  table_.SetScreenHeight(pixels.y);
  int orientation = TableLayout::OrientationFor(pixels);
  float unit = TableLayout::UnitFor(pixels);
  // The table is laid out again when the screen turns, its scale changes, or the
  // player switched hands in the options.
  if (orientation != currentOrientation || unit != table_.unit || !laidOut_ ||
      s_.settings.leftHanded != laidOutHand_) {
    // Stored before the layout call, so the piles are placed with the new scale.
    table_.unit = unit;
    currentOrientation = orientation;
    ChangeCardSite(orientation);
  }
}

void GameControl::ChangeCardSite(int orientation) {
  Debug("marrowby: RefreshCards Orientation = " + std::to_string(orientation));
  if (orientation == 1) {
    layout_.ChangeLandscapeLayout(table_, s_.settings.leftHanded == 1);
  } else {
    layout_.ChangePortraitLayout(table_, s_.settings.leftHanded == 1);
  }
  // The frame still stands at the old card position, so it is hidden before the cards move.
  uiHint.Show(false);
  RefreshCards();
  laidOut_ = true;
  laidOutHand_ = s_.settings.leftHanded;
}

void GameControl::RefreshCards() {
  table_.cardDeck()->Refresh();
  table_.cardDraw()->Refresh();
  for (CardSite* s : table_.cardSiteList()) s->Refresh();
  for (CardAnchor* a : table_.cardAnchorList()) a->Refresh();
}

// A turned-up card gets "-", a face-down one "_": suit 2, rank 13, turned up reads "2-13".
std::string GameControl::GetCardString(const CardBase* card) {
  return std::to_string(card->suit) + (card->flip() ? "-" : "_") + std::to_string(card->rank);
}

// Lists the foundation tops separated by commas, then each column after a "|" with its cards in
// pile order. An empty pile is a blank, so a column of two cards may read "|1_5,2-9". Stock and
// waste are not part of the text.
std::string GameControl::GetGameLayoutData() const {
  std::string out;
  for (size_t i = 0; i < table_.cardSiteList().size(); ++i) {
    if (i) out += ",";
    CardBase* top = table_.cardSiteList()[i]->GetTopCard();
    out += top ? GetCardString(top) : " ";
  }
  for (CardAnchor* a : table_.cardAnchorList()) {
    out += "|";
    if (a->cardStack.empty()) out += " ";
    for (size_t i = 0; i < a->cardStack.size(); ++i) {
      if (i) out += ",";
      out += GetCardString(a->cardStack[i]);
    }
  }
  Debug(out);
  return out;
}

}  // namespace game
