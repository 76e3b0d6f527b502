// Rating tableau layouts by their win rate over random stock orders, and sorting the
// rated layouts into the levels, daily and random tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/dealgen/DealTables.h"
#include "tools/dealgen/Layout.h"

namespace dealgen {

struct RatingOptions {
  std::uint64_t seed = 20261222;      // the defaults are the run that made the shipped tables
  int candidates = 5000;              // tableau layouts to rate
  int samples = 32;                   // stock orders per layout and draw mode
  std::uint64_t nodeBudget = 200000;  // per solve; a node budget keeps runs reproducible
  int threads = 10;
};

struct RatedLayout {
  int index = 0;  // candidate number, for stable ordering
  Tableau columns;
  int wins1 = 0, unknown1 = 0;  // draw one
  int wins3 = 0, unknown3 = 0;  // draw three
  int samples = 0;
  double Rate1() const { return samples ? static_cast<double>(wins1) / samples : 0.0; }
  double Rate3() const { return samples ? static_cast<double>(wins3) / samples : 0.0; }
  // Easiness: the mean win rate of the two draw modes (unknown counts as lost).
  double Easiness() const { return (Rate1() + Rate3()) / 2.0; }
};

// The candidate layout with this number: the first 28 cards of a shuffle drawn from the
// seed and the number alone, so a run is the same with any thread count.
Tableau CandidateLayout(std::uint64_t seed, int index);

// Rates one layout over `samples` stock orders in both draw modes.
RatedLayout RateLayout(const Tableau& columns, std::uint64_t seed, int index, int samples,
                       std::uint64_t nodeBudget);

// Rates every candidate on `threads` threads; `progress(done, total)` is called from
// the worker threads, one call at a time.
std::vector<RatedLayout> RateCandidates(const RatingOptions& options,
                                        const std::function<void(int, int)>& progress);

// Easiest first; ties by draw-three rate, then by candidate number.
void SortByEasiness(std::vector<RatedLayout>& rated);

struct DealTableSet {
  std::vector<LevelItem> levels, daily, random;
  // The rated layout of every item, in the same order, for the summary.
  std::vector<RatedLayout> levelsRated, dailyRated, randomRated;
  int dropped = 0;  // layouts below the easiness floor
};

struct TableSizes {
  int levelZero = 300;  // including the ten novice deals
  int daily = kDailyCount;
  int random = 2000;
  // Layouts won less often than this (mean of both modes) are never shipped: they are
  // mostly lost whatever the stock, or beyond what the solver decides in its budget.
  double minEasiness = 0.4;
  int perLevel = 300;  // at least this many deals in each of levels 1 to 4
};

// Splits rated layouts into the tables, after dropping those below the easiness floor:
// the ten easiest are the novice deals; a seeded
// random share (all difficulties) becomes the random table; the daily deals come from
// the easier middle of the rest; what is left is cut by easiness into level 0 (easiest)
// and four equal levels 1 (easiest) to 4 (hardest). Needs enough candidates for the
// sizes: returns false (with a reason) otherwise.
bool BuildTables(std::vector<RatedLayout> rated, std::uint64_t seed, const TableSizes& sizes,
                 DealTableSet& out, std::string* error = nullptr);

// A markdown table of win-rate bounds per level and table.
std::string SummaryMarkdown(const DealTableSet& tables);

}  // namespace dealgen
