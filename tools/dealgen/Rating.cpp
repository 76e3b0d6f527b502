/*
 * Rates layouts by playing many stock orders of each, picks and orders the ones for three tables,
 * and measures the picked ones again on other stock orders. `GenerateTables` drives this:
 * `RateCandidate` runs in parallel for each candidate, `BuildTables` chooses on one thread, and
 * `RateHeldOut` runs in parallel for each chosen layout. The choice uses selection results only
 * and the summary's rates use held-out results only, so a layout picked through lucky games does
 * not flatter the report. Random draws are seeded from a seed, a stream number and an index, so
 * the thread count does not change the tables.
 */
#include "tools/dealgen/Rating.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "solver/Solver.h"
#include "tools/dealgen/Player.h"

namespace dealgen {

namespace {

// The SplitMix64 step: it spreads neighbouring inputs over the whole 64-bit range. The additions
// and products are meant to wrap. Changing a constant changes the tables that a given seed
// produces.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The stream is mixed before the XOR; with plain numbers, seed 1 in stream 2 and seed 2 in stream
// 1 would both start from 3. The index is added after mixing and mixed again, so neighbouring
// indexes get unrelated seeds.
std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
  return SplitMix(SplitMix(seed ^ SplitMix(stream)) + index);
}

// Each use of randomness has its own number, so the draws for one do not repeat those of another.
// The numbers must stay distinct, and changing one changes what a seed produces.
constexpr std::uint64_t kLayoutStream = 1;
constexpr std::uint64_t kStockStream = 2;
constexpr std::uint64_t kTableStream = 3;
constexpr std::uint64_t kHeldOutStream = 4;

// Stock order `sample` of layout `index` in a stream: the same for both draw modes and
// both raters, so their rates compare on the same games.
solver::Deal DealWithStock(const solver::Deal& base, std::uint64_t seed, std::uint64_t stream, int index,
                           int sample) {
  // Each layout owns 1024 numbers: layout 3, sample 5 is 3 * 1024 + 5 = 3077. Samples must stay
  // below 1024, as layout 3, sample 1024 would equal layout 4, sample 0.
  solver::DealRandom random(
      StreamSeed(seed, stream, static_cast<std::uint64_t>(index) * 1024u + static_cast<unsigned>(sample)));
  return solver::WithShuffledStock(base, random);
}

solver::Solver MakeSolver(int drawCount, std::uint64_t nodes) {
  solver::SolveOptions options;
  options.maxNodes = nodes;
  options.maxMillis = 0;  // node budgets only: the same answer on any machine
  options.drawCount = drawCount;
  // Draw one is solved on its own when draw three fails; a draw-three solve that also
  // searched draw one would have fewer positions left for draw three's own wins.
  options.drawOneProof = false;
  // 64 MB for one solver. `RateCandidate` holds one and `RateHeldOut` two at a time, so memory use
  // grows with the number of threads.
  options.maxTableBytes = 64u << 20;
  return solver::Solver(options);
}

// Runs `work(i)` for i in [0, count) on `threads` threads.
void ParallelFor(int count, int threads, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  // At least one thread runs, so a count of zero or less still gets the work done. `work` is
  // called from several threads at once and must write only to its own slot or take a lock.
  for (int t = 0; t < std::max(1, threads); ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < count;) work(i);
    });
  // Returns only when all the work is finished; callers read the results straight afterwards.
  for (auto& t : pool) t.join();
}

void SortByPlayer(std::vector<Candidate>& list) {
  std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
    if (a.PlayerEasiness() != b.PlayerEasiness()) return a.PlayerEasiness() > b.PlayerEasiness();
    // `std::sort` does not keep equal elements in order. Breaking ties by the index gives one
    // fixed order, so the tables can be reproduced.
    return a.index < b.index;
  });
}

}  // namespace

Interval WilsonInterval(long long wins, long long games) {
  // Keeps the divisions by `n` below from dividing by zero.
  if (games <= 0) return {};
  // The normal quantile for a two-sided 95% interval.
  constexpr double z = 1.959963984540054;
  const double n = static_cast<double>(games);
  const double p = static_cast<double>(wins) / n;
  // The centre is pulled from the raw rate towards one half, more strongly with few games. For 8
  // wins in 10, the rate is 0.8, the centre about 0.717 and the half width about 0.227, which
  // gives 0.490 to 0.943.
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  // The raw rate is returned and not the centre, so it need not lie in the middle. The clamps
  // remove rounding errors at 0 wins or all wins.
  return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Adds counts and not rates, so `WilsonInterval` later works on the true number of games.
void HeldOut::Add(const HeldOut& o) {
  games += o.games;
  wins1 += o.wins1;
  wins3 += o.wins3;
  unknown1 += o.unknown1;
  unknown3 += o.unknown3;
  playerGames += o.playerGames;
  player1 += o.player1;
  player3 += o.player3;
}

Tableau CandidateLayout(std::uint64_t seed, int index) {
  solver::DealRandom random(StreamSeed(seed, kLayoutStream, static_cast<std::uint64_t>(index)));
  const solver::Deal deal = solver::RandomDeal(random);
  // Only the columns are kept. The stock of this deal is dropped, as `DealWithStock` makes a new
  // order for each sample.
  return deal.columns;
}

Candidate RateCandidate(const GenerateOptions& options, int index) {
  Candidate c;
  c.index = index;
  c.columns = CandidateLayout(options.seed, index);
  c.graded = index < options.graded;
  const solver::Deal base = DealFromTableau(c.columns);
  solver::Solver three = MakeSolver(3, options.selectionNodes);
  // A graded layout plays all its floor games; after that (and from the start for the
  // others) the games stop at the first one not won: only sure layouts go on.
  bool allWon = true;
  // Goes on past `sureSamples` when `dailySamples` is larger, so that `wonInARow` can rank the
  // sure layouts among themselves in `BuildTables`.
  for (int sample = 0; sample < std::max(options.sureSamples, options.dailySamples); ++sample) {
    const bool floorGame = c.graded && sample < options.floorSamples;
    // With 20 floor games and a loss in the third, a graded layout plays on to 20 for its floor
    // count and then stops, while any other stops right after the third. Both keep a `wonInARow`
    // of 2.
    if (!floorGame && !allWon) break;
    const auto deal = DealWithStock(base, options.seed, kStockStream, index, sample);
    // A solve that runs out of nodes is not a win: it breaks the row just as a loss does.
    const bool won = three.Solve(deal).verdict == solver::Verdict::kSolvable;
    if (floorGame) c.floorWins3 += won;
    allWon = allWon && won;
    c.wonInARow += allWon;
  }
  c.sure = c.wonInARow >= options.sureSamples;
  // `BuildTables` takes only sure or graded layouts, so the player games would be wasted on the
  // others.
  if (!c.graded && !c.sure) return c;
  for (int sample = 0; sample < options.playerSamples; ++sample) {
    // The same stock orders as in the solver loop above, starting again from sample 0.
    const auto deal = DealWithStock(base, options.seed, kStockStream, index, sample);
    c.player1 += PlayLikeAPerson(deal, 1).won;
    c.player3 += PlayLikeAPerson(deal, 3).won;
    ++c.playerGames;
  }
  return c;
}

bool BuildTables(const std::vector<Candidate>& rated, const GenerateOptions& options, const TableSizes& sizes,
                 DealTableSet& out, std::string* error) {
  // Clears results of an earlier call. After a failure `out` may be partly filled, so use it only
  // when the result is true.
  out = DealTableSet{};
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::vector<Candidate> sure;
  for (const Candidate& c : rated)
    if (c.sure) sure.push_back(c);
  out.surePool = static_cast<int>(sure.size());
  const auto wanted = static_cast<std::size_t>(kNoviceCount + sizes.daily);
  if (sure.size() < wanted)
    return fail("need " + std::to_string(wanted) + " sure layouts, found " + std::to_string(sure.size()) +
                ": rate more candidates");
  // The surest of them: most games won in a row, then the player's rate.
  std::sort(sure.begin(), sure.end(), [](const Candidate& a, const Candidate& b) {
    if (a.wonInARow != b.wonInARow) return a.wonInARow > b.wonInARow;
    if (a.PlayerEasiness() != b.PlayerEasiness()) return a.PlayerEasiness() > b.PlayerEasiness();
    return a.index < b.index;
  });
  // The two sorts answer different questions: the solver's row of wins decides which layouts stay,
  // and the player's rate then decides which of those are the novice deals. With 367 daily deals,
  // 377 stay and the 10 easiest for the player become novice.
  sure.resize(wanted);
  SortByPlayer(sure);
  // Marked by candidate index and not by position in `rated`, so each index must be below this
  // size.
  std::vector<bool> used(rated.size() + static_cast<std::size_t>(options.candidates), false);
  auto take = [&used](const Candidate& c) { used[static_cast<std::size_t>(c.index)] = true; };

  // Novice: the sure layouts a player wins most.
  std::vector<Candidate> levelZero(sure.begin(), sure.begin() + kNoviceCount);
  for (const Candidate& c : levelZero) take(c);
  // Daily: the others, shuffled over the year.
  std::vector<Candidate> daily(sure.begin() + kNoviceCount, sure.end());
  for (const Candidate& c : daily) take(c);
  solver::DealRandom random(StreamSeed(options.seed, kTableStream, 0));
  // A Fisher-Yates shuffle from the back; without it the daily deals would run from easiest to
  // hardest. The same generator goes on to the shuffle below, so the number of daily deals also
  // affects which layouts the random table gets.
  for (std::size_t n = daily.size(); n >= 2; --n)
    std::swap(daily[random.Below(static_cast<std::uint32_t>(n))], daily[n - 1]);

  // The graded layouts above the floor, not used above.
  std::vector<Candidate> graded;
  for (const Candidate& c : rated) {
    // A sure layout that was not taken above can still come in here if it is graded.
    if (!c.graded || used[static_cast<std::size_t>(c.index)]) continue;
    if (c.floorWins3 < options.floorWins) {
      ++out.dropped;
      continue;
    }
    graded.push_back(c);
  }
  // The 4 extra leave at least one layout for each of levels 1 to 4. With 100 random deals and 30
  // in level 0, the need is 100 + 20 + 4 = 124.
  const int needed = sizes.random + (sizes.levelZero - kNoviceCount) + 4;
  if (static_cast<int>(graded.size()) < needed)
    return fail("need " + std::to_string(needed) + " graded layouts above the floor, have " +
                std::to_string(graded.size()));
  // A seeded random share of every difficulty becomes the random table.
  std::vector<std::size_t> order(graded.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t n = order.size(); n >= 2; --n)
    std::swap(order[random.Below(static_cast<std::uint32_t>(n))], order[n - 1]);
  std::vector<bool> inRandom(graded.size(), false);
  std::vector<Candidate> randomTable;
  for (int i = 0; i < sizes.random; ++i) {
    randomTable.push_back(graded[order[static_cast<std::size_t>(i)]]);
    inRandom[order[static_cast<std::size_t>(i)]] = true;
  }
  std::vector<Candidate> levels;
  for (std::size_t i = 0; i < graded.size(); ++i)
    if (!inRandom[i]) levels.push_back(graded[i]);
  SortByPlayer(levels);

  // Level 0: the novice deals and the layouts a player wins most; then four equal
  // bands, level 1 the easiest.
  const auto zeroExtra = static_cast<std::size_t>(sizes.levelZero - kNoviceCount);
  // The novice deals stay in front and so get the first ids. `GenerateTables` and
  // `SummaryMarkdown` rely on the first `kNoviceCount` entries being them.
  levelZero.insert(levelZero.end(), levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(zeroExtra));
  int id = kLevelsFirstId;
  for (const Candidate& c : levelZero) {
    out.levels.push_back({id++, FormatLayout(c.columns), 0.0f});
    // Filled in step with `out.levels`: `Sum` uses one position for both lists. The held-out part
    // stays empty until `GenerateTables` fills it in.
    out.levelsRated.push_back({c, {}});
  }
  // At least 4, thanks to the check on `needed`, so the division below cannot be by zero.
  const std::size_t graduated = levels.size() - zeroExtra;
  for (std::size_t i = 0; i < graduated; ++i) {
    // Integer division cuts the sorted list into bands that differ by at most one layout. With 10
    // layouts, positions 0-2 get level 1, 3-4 level 2, 5-7 level 3 and 8-9 level 4.
    const int level = 1 + static_cast<int>(i * 4 / graduated);
    const Candidate& c = levels[zeroExtra + i];
    out.levels.push_back({id++, FormatLayout(c.columns), static_cast<float>(level)});
    out.levelsRated.push_back({c, {}});
  }
  for (std::size_t i = 0; i < daily.size(); ++i) {
    out.daily.push_back({kDailyFirstId + static_cast<int>(i), FormatLayout(daily[i].columns), 0.0f});
    out.dailyRated.push_back({daily[i], {}});
  }
  for (std::size_t i = 0; i < randomTable.size(); ++i) {
    out.random.push_back({kRandomFirstId + static_cast<int>(i), FormatLayout(randomTable[i].columns), 0.0f});
    out.randomRated.push_back({randomTable[i], {}});
  }
  return true;
}

HeldOut RateHeldOut(const GenerateOptions& options, const Tableau& columns, int index, bool sure) {
  HeldOut h;
  const solver::Deal base = DealFromTableau(columns);
  solver::Solver one = MakeSolver(1, options.heldOutNodes);
  solver::Solver three = MakeSolver(3, options.heldOutNodes);
  const int games = sure ? options.heldOutSureSamples : options.heldOutSamples;
  // One loop serves both raters, so the player model meets the same deals as the solver; the
  // shorter of the two runs just stops earlier.
  for (int sample = 0; sample < std::max(games, options.heldOutPlayerSamples); ++sample) {
    const auto deal = DealWithStock(base, options.heldOutSeed, kHeldOutStream, index, sample);
    if (sample < games) {
      // A draw-three win is a draw-one win (three single draws leave the same waste as
      // one triple draw), so draw one is only solved when draw three is not won.
      const auto v3 = three.Solve(deal).verdict;
      const auto v1 = v3 == solver::Verdict::kSolvable ? v3 : one.Solve(deal).verdict;
      // Counts each solve whatever the verdict, so an unknown one lowers the win rates as a loss
      // would.
      ++h.games;
      h.wins1 += v1 == solver::Verdict::kSolvable;
      h.wins3 += v3 == solver::Verdict::kSolvable;
      h.unknown1 += v1 == solver::Verdict::kUnknown;
      // Lost in draw one is lost in draw three: such a draw-three solve is not open.
      h.unknown3 += v3 == solver::Verdict::kUnknown && v1 != solver::Verdict::kUnsolvable;
    }
    if (sample < options.heldOutPlayerSamples) {
      ++h.playerGames;
      h.player1 += PlayLikeAPerson(deal, 1).won;
      h.player3 += PlayLikeAPerson(deal, 3).won;
    }
  }
  return h;
}

bool GenerateTables(const GenerateOptions& options, const TableSizes& sizes, DealTableSet& out,
                    const std::function<void(const char*, int, int)>& progress, std::string* error) {
  std::mutex lock;
  std::atomic<int> done{0};
  auto report = [&](const char* stage, int total) {
    // Counted outside the lock, so a report of 12 can arrive before that of 11. The lock only
    // makes sure that the callback runs one call at a time, which lets a caller keep plain
    // variables in it.
    const int finished = ++done;
    if (!progress) return;
    std::lock_guard guard(lock);
    progress(stage, finished, total);
  };
  // Full size from the start: each worker fills its own slot, and the list is in index order
  // whichever thread finishes first.
  std::vector<Candidate> rated(static_cast<std::size_t>(options.candidates));
  ParallelFor(options.candidates, options.threads, [&](int i) {
    rated[static_cast<std::size_t>(i)] = RateCandidate(options, i);
    report("rated", options.candidates);
  });
  if (!BuildTables(rated, options, sizes, out, error)) return false;
  // These point into the vectors of `out`, which must not grow or be reassigned until the second
  // run is over.
  std::vector<ShippedLayout*> shipped;
  for (auto* table : {&out.levelsRated, &out.dailyRated, &out.randomRated})
    for (ShippedLayout& s : *table) shipped.push_back(&s);
  const int novice = kNoviceCount;
  // The second stage counts from zero again. All workers of the first have been joined, so none
  // can still add to it.
  done = 0;
  ParallelFor(static_cast<int>(shipped.size()), options.threads, [&](int i) {
    ShippedLayout& s = *shipped[static_cast<std::size_t>(i)];
    // Tells the table from the position, so it depends on the order levels, daily, random above.
    // With 1000 levels and 367 daily deals, positions 0-9 and 1000-1366 get the longer solver run.
    const bool heldOutSure =
        i < novice || (i >= static_cast<int>(out.levelsRated.size()) &&
                       i < static_cast<int>(out.levelsRated.size() + out.dailyRated.size()));
    // Passes the candidate's own index and not `i`, so a layout keeps its stock orders wherever it
    // lands in the tables.
    s.heldOut = RateHeldOut(options, s.candidate.columns, s.candidate.index, heldOutSure);
    report("held out", static_cast<int>(shipped.size()));
  });
  return true;
}

namespace {

std::string Percent(const Interval& i) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%% [%.1f, %.1f]", 100 * i.rate, 100 * i.low, 100 * i.high);
  return text;
}

// A negative level takes all entries and needs no `items`. With a level, `items` must be given and
// match `list` position by position.
HeldOut Sum(const std::vector<ShippedLayout>& list, std::size_t from, std::size_t to, int level = -1,
            const std::vector<LevelItem>* items = nullptr) {
  HeldOut sum;
  for (std::size_t i = from; i < to && i < list.size(); ++i)
    if (level < 0 || static_cast<int>((*items)[i].lv) == level) sum.Add(list[i].heldOut);
  return sum;
}

// Solver and player rates have separate game counts, as their sample numbers can differ. The cells
// must keep the order of the heading in `SummaryMarkdown`.
std::string Row(const std::string& name, std::size_t count, const HeldOut& h) {
  return "| " + name + " | " + std::to_string(count) + " | " + Percent(WilsonInterval(h.wins1, h.games)) +
         " | " + Percent(WilsonInterval(h.wins3, h.games)) + " | " +
         Percent(WilsonInterval(h.player1, h.playerGames)) + " | " +
         Percent(WilsonInterval(h.player3, h.playerGames)) + " |\n";
}

HeldOut LevelSum(const DealTableSet& t, int level) {
  return Sum(t.levelsRated, 0, t.levelsRated.size(), level, &t.levels);
}

// The lowest held-out thoughtful rate of any one layout, in each mode, and how many
// layouts fall below `bar` in either.
std::string Lowest(const std::vector<ShippedLayout>& list, std::size_t count, double bar) {
  double low1 = 1, low3 = 1;
  int below = 0;
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    const HeldOut& h = list[i].heldOut;
    // Layouts without held-out solves are left out, as they would divide by zero. If none has any,
    // both lows stay at 100%.
    if (!h.games) continue;
    const double r1 = static_cast<double>(h.wins1) / h.games, r3 = static_cast<double>(h.wins3) / h.games;
    low1 = std::min(low1, r1);
    low3 = std::min(low3, r3);
    // A layout below the bar in both modes counts once.
    below += r1 < bar || r3 < bar;
  }
  char text[160];
  std::snprintf(text, sizeof text, "lowest layout %.1f%% (draw one) / %.1f%% (draw three); %d below %.1f%%",
                100 * low1, 100 * low3, below, 100 * bar);
  return text;
}

}  // namespace

bool LevelsOrdered(const DealTableSet& tables, int drawCount) {
  Interval previous;
  for (int level = 0; level <= 4; ++level) {
    const HeldOut h = LevelSum(tables, level);
    const Interval i = WilsonInterval(drawCount == 1 ? h.player1 : h.player3, h.playerGames);
    // Asks for a real gap and not just falling rates: if one level spans 60-64% and the next
    // 55-61%, they overlap and the answer is no.
    if (level > 0 && !(i.high < previous.low)) return false;
    previous = i;
  }
  return true;
}

std::string SummaryMarkdown(const DealTableSet& t) {
  std::string out =
      "| Deals | Layouts | Solver, draw one | Solver, draw three | Player model, draw one | Player model, "
      "draw "
      "three |\n|---|---|---|---|---|---|\n";
  // These deals are also part of the level 0 row below.
  out += Row("novice 200001–200010", kNoviceCount, Sum(t.levelsRated, 0, kNoviceCount));
  for (int level = 0; level <= 4; ++level) {
    std::size_t count = 0;
    for (const LevelItem& item : t.levels) count += static_cast<int>(item.lv) == level;
    out += Row("level " + std::to_string(level), count, LevelSum(t, level));
  }
  out += Row("dailyLevel", t.daily.size(), Sum(t.dailyRated, 0, t.dailyRated.size()));
  out += Row("randomLevel", t.random.size(), Sum(t.randomRated, 0, t.randomRated.size()));
  out += "\nLevels strictly ordered by the player model with 95% intervals apart: draw one ";
  out += LevelsOrdered(t, 1) ? "yes" : "no";
  out += ", draw three ";
  out += LevelsOrdered(t, 3) ? "yes" : "no";
  out += "\nNovice deals, solver: " + Lowest(t.levelsRated, kNoviceCount, 0.995) + "\n";
  out += "Daily deals, solver: " + Lowest(t.dailyRated, t.dailyRated.size(), 0.99) + "\n";
  // The novice deals are already in `levelsRated`, so adding the three tables counts each solve
  // once.
  HeldOut all = Sum(t.levelsRated, 0, t.levelsRated.size());
  all.Add(Sum(t.dailyRated, 0, t.dailyRated.size()));
  all.Add(Sum(t.randomRated, 0, t.randomRated.size()));
  char unknown[160];
  std::snprintf(unknown, sizeof unknown,
                "Held-out solves left unknown (counted as lost): draw one %.2f%%, draw three %.2f%%\n",
                100.0 * all.unknown1 / std::max(1, all.games), 100.0 * all.unknown3 / std::max(1, all.games));
  out += unknown;
  out += "Graded layouts below the floor, not shipped: " + std::to_string(t.dropped) +
         "; sure layouts found: " + std::to_string(t.surePool) + "\n";
  return out;
}

}  // namespace dealgen
