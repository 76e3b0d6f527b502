// Long random play of the real game: the loading scene, the main scene with its table
// and interface, driven by pointer and key input alone — random taps and drags over
// the table and the screens, undo, hints, new deals, pauses and resumes — and, with
// some chance per deal, the solver's solution of the deal played move by move, so that
// wins, the auto-complete, the win dialog and the records after a win happen too.
//
// After every step it checks what must always hold: the table holds the 52 cards once
// each in a consistent position, and the games played and won never go backwards.
//
//   random_play [--data-dir DIR] [--endless]
//   RANDOM_PLAY_STEPS (default 2000) steps per seed, RANDOM_PLAY_SEEDS (default 1)
//   seeds from RANDOM_PLAY_FIRST_SEED (default 1), RANDOM_PLAY_WIN_CHANCE (default 0.3).
//
// With --data-dir the store is the file DIR/store.sqlite, which survives the process
// (the kill test restarts the game on it); without, each seed plays on a fresh store
// in memory. --endless plays until the process is killed. Exit status 1 on a broken
// invariant, with the step and the reason on stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/GameControl.h"
#include "game/control/TableScene.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/goals/MagicWand.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIControl.h"
#include "game/stats/TotalStats.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameLink.h"
#include "solver/Solver.h"

namespace {

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

double EnvFraction(const char* name, double fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtod(value, nullptr) : fallback;
}

bool Verbose() {
  return EnvNumber("RANDOM_PLAY_VERBOSE", 0) != 0;
}

[[noreturn]] void Fail(long step, const std::string& why) {
  std::fprintf(stderr, "random_play: step %ld: %s\n", step, why.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Game suits (diamonds, hearts, spades, clubs) to the solver's (clubs, diamonds,
// hearts, spades).
int SolverSuit(int gameSuit) {
  static constexpr int kMap[4] = {solver::kDiamonds, solver::kHearts, solver::kSpades, solver::kClubs};
  return kMap[gameSuit & 3];
}

class Player {
 public:
  Player(engine::TestHost& host, unsigned seed, double winChance)
      : host_(host), random_(seed), winChance_(winChance) {}

  game::GameControl* Control() const {
    auto* table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    return table ? &table->control() : nullptr;
  }

  // One random action, then the frames it takes to settle.
  void Step() {
    game::GameControl* c = Control();
    if (!c) {
      host_.Frame(10);
      return;
    }
    if (c->currentRound && c->currentRound->roundId != dealSeen_ && !c->Busy() && !c->gameInit) {
      dealSeen_ = c->currentRound->roundId;
      plan_.clear();
      if (Chance(winChance_)) PlanSolution(*c);
    }
    if (!plan_.empty() && !c->Busy() && !c->isWin) {
      PlayPlanned(*c);
      return;
    }
    const int pick = Below(100);
    game::Table& t = c->table();
    if (pick < 30) {
      TapWorld(t.cardDeck()->GetPosition());
    } else if (pick < 55) {
      DragRandomCard(t);
    } else if (pick < 68) {
      if (game::CardBase* card = RandomFaceUpCard(t)) TapWorld(card->GetPosition());
    } else if (pick < 74) {
      host_.PressKey(engine::Key::Z, engine::KeyModifiers{.ctrl = true});
    } else if (pick < 78) {
      host_.PressKey(engine::Key::H);
    } else if (pick < 80) {
      host_.PressKey(engine::Key::Escape);
    } else if (pick < 81) {
      host_.PressKey(engine::Key::F2);
    } else if (pick < 83) {
      host_.Pause();
      host_.Frame(2);
      host_.Resume();
    } else {
      host_.Tap({static_cast<float>(Below(720)), static_cast<float>(Below(1280))});
    }
    host_.Frame(4 + Below(30));
  }

  int wins = 0;

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void TapWorld(engine::Vec3 world) { host_.Tap(host_.ScreenOfWorld(world)); }

  std::vector<game::CardSlot*> Piles(game::Table& t) {
    std::vector<game::CardSlot*> piles{t.cardDraw()};
    for (auto* a : t.cardAnchorList()) piles.push_back(a);
    for (auto* s : t.cardSiteList()) piles.push_back(s);
    return piles;
  }

  game::CardBase* RandomFaceUpCard(game::Table& t) {
    std::vector<game::CardBase*> up;
    for (game::CardSlot* pile : Piles(t))
      for (game::CardBase* card : pile->cardStack)
        if (card->flip()) up.push_back(card);
    return up.empty() ? nullptr : up[static_cast<std::size_t>(Below(static_cast<int>(up.size())))];
  }

  engine::Vec3 TopOf(const game::CardSlot* pile) {
    return pile->cardStack.empty() ? pile->GetPosition() : pile->cardStack.back()->GetPosition();
  }

  void Drag(engine::Vec3 from, engine::Vec3 to) {
    host_.Drag(host_.ScreenOfWorld(from), host_.ScreenOfWorld(to), 4 + Below(6));
  }

  void DragRandomCard(game::Table& t) {
    game::CardBase* card = RandomFaceUpCard(t);
    if (!card) return;
    const std::vector<game::CardSlot*> piles = Piles(t);
    Drag(card->GetPosition(), TopOf(piles[static_cast<std::size_t>(Below(static_cast<int>(piles.size())))]));
  }

  // The dealt table as the solver reads it.
  void PlanSolution(game::GameControl& c) {
    game::Table& t = c.table();
    solver::Deal deal;
    for (std::size_t col = 0; col < 7 && col < t.cardAnchorList().size(); ++col)
      for (game::CardBase* card : t.cardAnchorList()[col]->cardStack)
        deal.columns[col].push_back(solver::MakeCard(SolverSuit(card->suit), card->rank));
    // The stock deals from the front of its pile.
    for (game::CardBase* card : t.cardDeck()->cardStack)
      deal.stock.push_back(solver::MakeCard(SolverSuit(card->suit), card->rank));
    solver::SolveOptions options;
    options.drawCount = c.CardMode();
    options.maxMillis = 3000;
    solver::Solver s(options);
    const solver::SolveResult result = s.Solve(deal);
    if (result.verdict == solver::Verdict::kSolvable)
      plan_.assign(result.actions.rbegin(), result.actions.rend());
    if (Verbose())
      std::fprintf(stderr, "random_play: deal %s: %s, %zu moves\n", dealSeen_.c_str(),
                   solver::VerdictName(result.verdict), plan_.size());
  }

  game::CardSlot* Foundation(game::Table& t, int solverSuit) {
    for (game::CardSite* site : t.cardSiteList())
      if (!site->cardStack.empty() && SolverSuit(site->cardStack.front()->suit) == solverSuit) return site;
    for (game::CardSite* site : t.cardSiteList())
      if (site->cardStack.empty()) return site;
    return nullptr;
  }

  // Where a card can be taken: its centre when it is the top card, else the middle of
  // the strip of it that the card on it leaves visible.
  static engine::Vec3 GrabPoint(const game::Table& t, const game::CardBase& card) {
    const auto& pile = card.slot->cardStack;
    const auto it = std::find(pile.begin(), pile.end(), &card);
    if (it == pile.end() || it + 1 == pile.end()) return card.GetPosition();
    const engine::Vec3 here = card.GetPosition(), next = (*(it + 1))->GetPosition();
    const float up = here.y >= next.y ? 1.0f : -1.0f;
    return {(here.x + next.x) / 2, (here.y + next.y) / 2 + up * t.cardSize.y * t.unit / 2 * 0.9f, here.z};
  }

  // Plays the next move of the solution through the pointer; a move the table did not
  // take (the game's auto-complete ran ahead, say) ends the plan.
  void PlayPlanned(game::GameControl& c) {
    // Every card at rest first: the table takes no move while cards are in flight.
    host_.RunUntil([&c] { return !c.Busy() && !c.moving && c.movingList.empty(); }, 600);
    host_.Frame(12);
    const solver::Action a = plan_.back();
    plan_.pop_back();
    game::Table& t = c.table();
    auto* waste = t.cardDraw();
    auto column = [&](int i) -> game::CardSlot* { return t.cardAnchorList()[static_cast<std::size_t>(i)]; };
    using K = solver::Action::Kind;
    game::CardBase* moved = nullptr;
    game::CardSlot* target = nullptr;
    switch (a.kind) {
      case K::kDraw:
      case K::kRecycle:
        TapWorld(t.cardDeck()->GetPosition());
        break;
      case K::kWasteToFoundation:
      case K::kWasteToColumn:
        if (waste->cardStack.empty()) break;
        moved = waste->cardStack.back();
        target = a.kind == K::kWasteToColumn ? column(a.to) : Foundation(t, SolverSuit(moved->suit));
        break;
      case K::kColumnToFoundation:
      case K::kColumnToColumn: {
        const auto& cards = column(a.from)->cardStack;
        const std::size_t count = a.kind == K::kColumnToColumn ? a.count : 1;
        if (cards.size() < count) break;
        moved = cards[cards.size() - count];
        target = a.kind == K::kColumnToColumn ? column(a.to) : Foundation(t, SolverSuit(moved->suit));
        break;
      }
      case K::kFoundationToColumn:
        for (game::CardSite* site : t.cardSiteList())
          if (!site->cardStack.empty() && SolverSuit(site->cardStack.front()->suit) == a.from)
            moved = site->cardStack.back();
        target = column(a.to);
        break;
    }
    if (moved && target) {
      // The card keeps where it was held, so it lands on the target's top card.
      const engine::Vec3 grab = GrabPoint(t, *moved), centre = moved->GetPosition(), to = TopOf(target);
      Drag(grab, {to.x + grab.x - centre.x, to.y + grab.y - centre.y, to.z});
    }
    host_.Frame(30);
    if ((moved && moved->slot != target) || (!moved && a.kind != K::kDraw && a.kind != K::kRecycle)) {
      if (Verbose())
        std::fprintf(stderr, "random_play: the table did not take %s (%s); %zu moves left undone\n",
                     solver::ToString(a).c_str(), moved ? moved->ToString().c_str() : "no card",
                     plan_.size());
      plan_.clear();
    }
  }

  engine::TestHost& host_;
  std::mt19937 random_;
  double winChance_;
  std::string dealSeen_;
  std::vector<solver::Action> plan_;
};

struct Totals {
  int played = 0, won = 0;
};

Totals ReadTotals() {
  Totals t;
  if (const game::TotalStats* s = game::TotalStats::Instance()) {
    t.played = s->draw1().gamePlayed + s->draw3().gamePlayed;
    t.won = s->draw1().gameWon + s->draw3().gameWon;
  }
  return t;
}

void ResetGame() {
  UITesvo::UIDialogHost::Instance().Clear();
  UITesvo::UIGameLink::Reset();
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  Messenger::Bus().Clear();
}

// Plays `steps` steps on one seed (steps < 0: until killed); the number of wins.
int PlaySeed(unsigned seed, long steps, double winChance, const std::string& dataDir) {
  engine::TestHost host;
  if (dataDir.empty()) {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
  } else {
    engine::platform::SetDataFolder(dataDir);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::Open(dataDir + "/store.sqlite"));
  }
  ResetGame();
  game::RegisterShellScenes();
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  host.RunSeconds(3);
  Player player(host, seed, winChance);
  Totals before = ReadTotals();
  bool wasWin = false;
  for (long step = 0; steps < 0 || step < steps; ++step) {
    player.Step();
    game::GameControl* c = player.Control();
    if (!c) continue;
    if (c->isWin && !wasWin) ++player.wins;
    wasWin = c->isWin;
    // A table at rest: no deal or restore running, no card in flight, the magic wand
    // not carrying one.
    auto* table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    const bool wandPlaying = table && table->wand() && table->wand()->Playing();
    if (!c->Busy() && !c->moving && c->movingList.empty() && !wandPlaying) {
      std::string why;
      if (!c->table().CheckConsistent(&why)) Fail(step, "the table is not consistent: " + why);
    }
    const Totals now = ReadTotals();
    if (now.played < before.played || now.won < before.won)
      Fail(step, "the statistics went backwards: played " + std::to_string(before.played) + " -> " +
                     std::to_string(now.played) + ", won " + std::to_string(before.won) + " -> " +
                     std::to_string(now.won));
    before = now;
  }
  engine::SceneManager::Get().SendApplicationPause(true);
  ResetGame();
  engine::KeyValueStore::InstallDefault(nullptr);
  return player.wins;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
  bool endless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg == "--endless") {
      endless = true;
    } else {
      std::fprintf(stderr, "usage: random_play [--data-dir DIR] [--endless]\n");
      return 2;
    }
  }
  engine::log::SetMinimumLevel(engine::LogLevel::Error);
  const long steps = endless ? -1 : EnvNumber("RANDOM_PLAY_STEPS", 2000);
  const long seeds = EnvNumber("RANDOM_PLAY_SEEDS", 1);
  const long first = EnvNumber("RANDOM_PLAY_FIRST_SEED", 1);
  const double winChance = EnvFraction("RANDOM_PLAY_WIN_CHANCE", 0.3);
  long wins = 0;
  for (long s = first; s < first + seeds; ++s) {
    const int won = PlaySeed(static_cast<unsigned>(s), steps, winChance, dataDir);
    std::printf("random_play: seed %ld: %ld steps, %d wins\n", s, steps, won);
    std::fflush(stdout);
    wins += won;
  }
  std::printf("random_play: %ld seeds x %ld steps, %ld wins, no invariant broken\n", seeds, steps, wins);
  return 0;
}
