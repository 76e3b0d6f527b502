#include "tools/dealgen/Rating.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "solver/Solver.h"

namespace dealgen {

namespace {

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
  return SplitMix(SplitMix(seed ^ SplitMix(stream)) + index);
}

constexpr std::uint64_t kLayoutStream = 1;
constexpr std::uint64_t kStockStream = 2;
constexpr std::uint64_t kTableStream = 3;

}  // namespace

Tableau CandidateLayout(std::uint64_t seed, int index) {
  solver::DealRandom random(StreamSeed(seed, kLayoutStream, static_cast<std::uint64_t>(index)));
  const solver::Deal deal = solver::RandomDeal(random);
  return deal.columns;
}

RatedLayout RateLayout(const Tableau& columns, std::uint64_t seed, int index, int samples,
                       std::uint64_t nodeBudget) {
  RatedLayout rated;
  rated.index = index;
  rated.columns = columns;
  rated.samples = samples;
  solver::SolveOptions options;
  options.maxNodes = nodeBudget;
  options.maxMillis = 0;  // node budgets only: the same answer on any machine
  options.drawCount = 1;
  solver::Solver drawOne(options);
  options.drawCount = 3;
  // Draw one is solved on its own below when draw three fails; a draw-three solve that
  // also searched draw one would have fewer positions left for draw three's own wins.
  options.drawOneProof = false;
  solver::Solver drawThree(options);
  const solver::Deal base = DealFromTableau(columns);
  for (int sample = 0; sample < samples; ++sample) {
    // The same stock orders serve both draw modes, so their rates compare fairly.
    solver::DealRandom random(StreamSeed(
        seed, kStockStream, static_cast<std::uint64_t>(index) * 1024u + static_cast<unsigned>(sample)));
    const solver::Deal deal = solver::WithShuffledStock(base, random);
    // A draw-three win is also a draw-one win (three single draws leave the same
    // waste as one triple draw), so draw one is only searched when draw three fails.
    const auto three = drawThree.Solve(deal).verdict;
    const auto one = three == solver::Verdict::kSolvable ? three : drawOne.Solve(deal).verdict;
    rated.wins1 += one == solver::Verdict::kSolvable;
    rated.unknown1 += one == solver::Verdict::kUnknown;
    rated.wins3 += three == solver::Verdict::kSolvable;
    // A deal lost in draw one is lost in draw three, so such a draw-three solve is no
    // longer open (it counts as lost either way).
    rated.unknown3 += three == solver::Verdict::kUnknown && one != solver::Verdict::kUnsolvable;
  }
  return rated;
}

std::vector<RatedLayout> RateCandidates(const RatingOptions& options,
                                        const std::function<void(int, int)>& progress) {
  std::vector<RatedLayout> rated(static_cast<std::size_t>(options.candidates));
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::mutex progressLock;
  auto worker = [&] {
    for (int i; (i = next++) < options.candidates;) {
      rated[static_cast<std::size_t>(i)] =
          RateLayout(CandidateLayout(options.seed, i), options.seed, i, options.samples, options.nodeBudget);
      const int finished = ++done;
      if (progress) {
        std::lock_guard lock(progressLock);
        progress(finished, options.candidates);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, options.threads); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  return rated;
}

void SortByEasiness(std::vector<RatedLayout>& rated) {
  std::sort(rated.begin(), rated.end(), [](const RatedLayout& a, const RatedLayout& b) {
    if (a.Easiness() != b.Easiness()) return a.Easiness() > b.Easiness();
    if (a.wins3 != b.wins3) return a.wins3 > b.wins3;
    return a.index < b.index;
  });
}

bool BuildTables(std::vector<RatedLayout> rated, std::uint64_t seed, const TableSizes& sizes,
                 DealTableSet& out, std::string* error) {
  out = DealTableSet{};
  SortByEasiness(rated);
  while (!rated.empty() && rated.back().Easiness() < sizes.minEasiness) {
    rated.pop_back();
    ++out.dropped;
  }
  const int needed = sizes.levelZero + sizes.daily + sizes.random + 4 * std::max(1, sizes.perLevel);
  if (static_cast<int>(rated.size()) < needed || sizes.levelZero < kNoviceCount) {
    if (error)
      *error = "need at least " + std::to_string(needed) + " rated layouts above the easiness floor, have " +
               std::to_string(rated.size());
    return false;
  }

  // The ten easiest layouts are the novice deals.
  std::vector<RatedLayout> levelZero(rated.begin(), rated.begin() + kNoviceCount);
  std::vector<RatedLayout> rest(rated.begin() + kNoviceCount, rated.end());

  // A seeded random share of every difficulty becomes the random table.
  solver::DealRandom random(StreamSeed(seed, kTableStream, 0));
  std::vector<std::size_t> order(rest.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t n = order.size(); n >= 2; --n)
    std::swap(order[random.Below(static_cast<std::uint32_t>(n))], order[n - 1]);
  std::vector<bool> taken(rest.size(), false);
  for (int i = 0; i < sizes.random; ++i) {
    out.randomRated.push_back(rest[order[static_cast<std::size_t>(i)]]);
    taken[order[static_cast<std::size_t>(i)]] = true;
  }
  std::vector<RatedLayout> remaining;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (!taken[i]) remaining.push_back(rest[i]);  // still easiest first

  // Daily deals: spread evenly over the easier middle (15% .. 55% by easiness) of what
  // is left, a medium challenge that is usually won; then shuffled over the year.
  const auto bandBegin = static_cast<std::size_t>(0.15 * static_cast<double>(remaining.size()));
  const auto bandEnd = static_cast<std::size_t>(0.55 * static_cast<double>(remaining.size()));
  const std::size_t band = bandEnd - bandBegin;
  if (band < static_cast<std::size_t>(sizes.daily)) {
    if (error) *error = "too few layouts for the daily band";
    return false;
  }
  std::vector<bool> daily(remaining.size(), false);
  for (int i = 0; i < sizes.daily; ++i) {
    const std::size_t at =
        bandBegin + static_cast<std::size_t>(i) * band / static_cast<std::size_t>(sizes.daily);
    daily[at] = true;
    out.dailyRated.push_back(remaining[at]);
  }
  for (std::size_t n = out.dailyRated.size(); n >= 2; --n)
    std::swap(out.dailyRated[random.Below(static_cast<std::uint32_t>(n))], out.dailyRated[n - 1]);
  std::vector<RatedLayout> graded;
  for (std::size_t i = 0; i < remaining.size(); ++i)
    if (!daily[i]) graded.push_back(remaining[i]);

  // Levels: the easiest fill level 0 beside the novice deals, the others are cut into
  // four equal bands, level 1 the easiest.
  const std::size_t zeroExtra = static_cast<std::size_t>(sizes.levelZero - kNoviceCount);
  levelZero.insert(levelZero.end(), graded.begin(), graded.begin() + static_cast<std::ptrdiff_t>(zeroExtra));
  int id = kLevelsFirstId;
  for (const RatedLayout& layout : levelZero) {
    out.levels.push_back({id++, FormatLayout(layout.columns), 0.0f});
    out.levelsRated.push_back(layout);
  }
  const std::size_t graduated = graded.size() - zeroExtra;
  for (std::size_t i = 0; i < graduated; ++i) {
    const int level = 1 + static_cast<int>(i * 4 / graduated);
    const RatedLayout& layout = graded[zeroExtra + i];
    out.levels.push_back({id++, FormatLayout(layout.columns), static_cast<float>(level)});
    out.levelsRated.push_back(layout);
  }

  for (std::size_t i = 0; i < out.dailyRated.size(); ++i)
    out.daily.push_back({kDailyFirstId + static_cast<int>(i), FormatLayout(out.dailyRated[i].columns), 0.0f});
  for (std::size_t i = 0; i < out.randomRated.size(); ++i)
    out.random.push_back(
        {kRandomFirstId + static_cast<int>(i), FormatLayout(out.randomRated[i].columns), 0.0f});
  return true;
}

namespace {

struct Bounds {
  int count = 0;
  double min1 = 1, max1 = 0, sum1 = 0, min3 = 1, max3 = 0, sum3 = 0;
  void Add(const RatedLayout& r) {
    ++count;
    min1 = std::min(min1, r.Rate1());
    max1 = std::max(max1, r.Rate1());
    sum1 += r.Rate1();
    min3 = std::min(min3, r.Rate3());
    max3 = std::max(max3, r.Rate3());
    sum3 += r.Rate3();
  }
  std::string Row(const std::string& name) const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "| %s | %d | %.0f%% – %.0f%% (mean %.1f%%) | %.0f%% – %.0f%% (mean %.1f%%) |\n",
                  name.c_str(), count, 100 * min1, 100 * max1, count ? 100 * sum1 / count : 0.0, 100 * min3,
                  100 * max3, count ? 100 * sum3 / count : 0.0);
    return line;
  }
};

}  // namespace

std::string SummaryMarkdown(const DealTableSet& tables) {
  std::string out = "| Deals | Count | Draw one win rate | Draw three win rate |\n|---|---|---|---|\n";
  Bounds novice, levels[5], daily, random;
  for (std::size_t i = 0; i < tables.levels.size(); ++i) {
    const int level = static_cast<int>(tables.levels[i].lv);
    if (tables.levels[i].id < kNoviceFirstId + kNoviceCount) novice.Add(tables.levelsRated[i]);
    levels[std::clamp(level, 0, 4)].Add(tables.levelsRated[i]);
  }
  for (const auto& r : tables.dailyRated) daily.Add(r);
  for (const auto& r : tables.randomRated) random.Add(r);
  out += novice.Row("novice 200001–200010 (in level 0)");
  for (int level = 0; level < 5; ++level) out += levels[level].Row("level " + std::to_string(level));
  out += daily.Row("dailyLevel");
  out += random.Row("randomLevel");
  out += "\nLayouts below the easiness floor, not shipped: " + std::to_string(tables.dropped) + "\n";
  return out;
}

}  // namespace dealgen
