// Making the deal tables: candidate tableau layouts rated on stock orders (the game
// shuffles the stock at every deal), sorted into the novice, levels, daily and random
// tables, then rated again on stock orders the selection never saw, which give the
// published figures.
//
// Two raters: the thoughtful solver (it sees every card, so its rate says whether a
// layout can be won) and the player model (Player.h: it sees what a person sees, so its
// rate is the difficulty a person feels). Every solve is limited by positions searched,
// never by time, and every random draw comes from a seeded stream, so a run gives the
// same tables on any machine with any number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/dealgen/DealTables.h"
#include "tools/dealgen/Layout.h"

namespace dealgen {

// A win rate with its 95% Wilson score interval.
struct Interval {
  double rate = 0, low = 0, high = 0;
};
Interval WilsonInterval(long long wins, long long games);

struct GenerateOptions {
  std::uint64_t seed = 20261222;         // candidate layouts and the selection's stock orders
  std::uint64_t heldOutSeed = 20270104;  // the published figures' stock orders
  int graded = 5000;        // candidates of every difficulty, for the levels and the random table
  int candidates = 20000;   // all candidates, the others searched for novice and daily layouts
  int floorSamples = 8;     // thoughtful draw-three solves for the floor
  int floorWins = 3;        // ... of which at least this many won, or the layout is not shipped
  int sureSamples = 300;    // stock orders all won in draw three make a layout "sure"
  int dailySamples = 2000;  // a sure layout plays on until its first game not won
  int playerSamples = 32;   // player-model games per layout and draw mode in the selection
  std::uint64_t selectionNodes = 50000;
  int heldOutSamples = 16;       // thoughtful held-out solves per layout and draw mode
  int heldOutSureSamples = 200;  // ... for the novice and daily layouts
  int heldOutPlayerSamples = 64;
  std::uint64_t heldOutNodes = 200000;
  int threads = 6;
};

struct TableSizes {
  int levelZero = 300;  // including the ten novice deals
  int daily = kDailyCount;
  int random = 2000;
};

// What the selection knows of a candidate (its own stock orders only).
struct Candidate {
  int index = 0;
  Tableau columns;
  int floorWins3 = 0;  // thoughtful draw-three wins of the first floorSamples (graded only)
  bool sure = false;   // every one of sureSamples stock orders won in draw three
  int wonInARow = 0;   // draw-three games won from the first stock order on (up to dailySamples)
  int player1 = 0, player3 = 0, playerGames = 0;
  bool graded = false;
  double PlayerEasiness() const { return playerGames ? (player1 + player3) / (2.0 * playerGames) : 0.0; }
};

// The published figures of one layout, on held-out stock orders.
struct HeldOut {
  int games = 0, wins1 = 0, wins3 = 0, unknown1 = 0, unknown3 = 0;
  int playerGames = 0, player1 = 0, player3 = 0;
  void Add(const HeldOut& other);
};

struct ShippedLayout {
  Candidate candidate;
  HeldOut heldOut;
};

struct DealTableSet {
  std::vector<LevelItem> levels, daily, random;
  // The layouts behind the items, in the same order.
  std::vector<ShippedLayout> levelsRated, dailyRated, randomRated;
  int dropped = 0;   // graded layouts below the floor
  int surePool = 0;  // sure layouts found among all candidates
};

// The candidate layout with this number: the first 28 cards of a shuffle drawn from the
// seed and the number alone.
Tableau CandidateLayout(std::uint64_t seed, int index);

// The selection's view of one candidate.
Candidate RateCandidate(const GenerateOptions& options, int index);

// Splits rated candidates into the tables: of the sure layouts, the 377 that won the
// most games in a row are the novice deals (the ten a player wins most) and the daily
// deals (the others), a seeded random share of the graded layouts above the floor is the random
// table, and the rest are cut by the player model's rate into level 0 (easiest, with
// the novice deals) and four equal levels 1 to 4. False (with a reason) when there are
// too few.
bool BuildTables(const std::vector<Candidate>& rated, const GenerateOptions& options, const TableSizes& sizes,
                 DealTableSet& out, std::string* error = nullptr);

// Rates one shipped layout on held-out stock orders.
HeldOut RateHeldOut(const GenerateOptions& options, const Tableau& columns, int index, bool sure);

// The whole run: rate, select, rate the shipped layouts held out. `progress(stage,
// done, total)` is called one call at a time from the worker threads.
bool GenerateTables(const GenerateOptions& options, const TableSizes& sizes, DealTableSet& out,
                    const std::function<void(const char*, int, int)>& progress, std::string* error = nullptr);

// The held-out figures as markdown: per table and level, both raters and draw modes,
// with 95% intervals; then whether the levels are strictly ordered with intervals
// apart in each draw mode, and the novice and daily layouts' lowest rates.
std::string SummaryMarkdown(const DealTableSet& tables);

// Whether the five levels' held-out player-model rates are strictly ordered (level 0
// easiest) with non-overlapping 95% intervals in the draw mode.
bool LevelsOrdered(const DealTableSet& tables, int drawCount);

}  // namespace dealgen
