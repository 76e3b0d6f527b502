/*
 * Runs four console commands: timing the solver on seeded deals, solving deals given as text,
 * playing seeded deals with the player model, and building the level tables. Each command parses
 * its arguments first, checks them all in one condition and returns 2 before any work when one is
 * wrong. Results go to `out`, messages and progress to `err`, so the output can be piped. Past the
 * argument check, 1 stands for a deal, a game, a folder or a table that failed. Deals come from a
 * generator seeded by an option, so a run can be repeated.
 */
#include "tools/dealgen/Commands.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "solver/Checker.h"
#include "solver/Solver.h"
#include "tools/dealgen/Player.h"
#include "tools/dealgen/Rating.h"

namespace dealgen {

namespace {

// "--name value" options and plain arguments; "-" counts as a plain argument.
struct Arguments {
  // Keyed without the leading dashes; a repeated option keeps its last value.
  std::map<std::string, std::string> named;
  std::vector<std::string> plain;
  // Empty unless parsing stopped early. The commands test it next to the values, because an option
  // cut off at the end would otherwise pass for an absent one and get its fallback.
  std::string error;

  static Arguments Parse(const std::vector<std::string>& args) {
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      // The size test leaves a bare "--" among the plain arguments instead of storing an option
      // with an empty name.
      if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
        if (i + 1 >= args.size()) {
          out.error = "missing value for " + arg;
          return out;
        }
        // The value is taken as it stands, even with a leading dash, so "--seed -5" gives -5.
        // `++i` steps over it so that the loop does not read it again as a plain argument. An
        // option used as a switch, such as `list`, needs a value too.
        out.named[arg.substr(2)] = args[++i];
      } else {
        out.plain.push_back(arg);
      }
    }
    return out;
  }

  // The named option as an integer, the fallback when absent; nullopt when malformed.
  std::optional<long long> Int(const std::string& name, long long fallback) const {
    const auto it = named.find(name);
    if (it == named.end()) return fallback;
    long long value = 0;
    const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    // `from_chars` stops at the first character that does not fit: "12x" yields 12 with `end` on
    // the "x", so the second test rejects it. Empty and out-of-range values set `ec`.
    if (ec != std::errc() || end != it->second.data() + it->second.size()) return std::nullopt;
    return value;
  }
};

// Prints its own reason, so a bad draw count gives two lines on `err`: this one and the calling
// command's general message.
std::optional<int> DrawCount(const Arguments& args, std::ostream& err) {
  const auto draw = args.Int("draw", 1);
  if (!draw || (*draw != 1 && *draw != 3)) {
    err << "dealgen: --draw must be 1 or 3\n";
    return std::nullopt;
  }
  return static_cast<int>(*draw);
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  // `snprintf` cuts the text to the buffer, so a huge value comes out shortened and never writes
  // past the end.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Needs ascending input and picks the nearest existing value, with no interpolation. For 1000
// values and 0.9 the index is 0.9 * 999 + 0.5 = 899.6, cut to 899; for 4 values and 0.5 it is 2,
// the upper of the middle pair.
double Percentile(std::vector<double> sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int RunBench(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  const Arguments args = Arguments::Parse(rawArgs);
  const auto draw = DrawCount(args, err);
  const auto deals = args.Int("deals", 1000);
  const auto seed = args.Int("seed", 1);
  const auto budget = args.Int("budget-ms", 1000);
  const auto threads = args.Int("threads", 1);
  const auto prune = args.Int("prune", 1);
  const auto drawOne = args.Int("draw-one", 1);
  const auto nodeBudget = args.Int("nodes", 0);
  // Each optional is tested before it is dereferenced, and `||` stops at the first failure, so
  // keep that order when adding an option.
  if (!prune || !drawOne || !nodeBudget || *nodeBudget < 0 || !args.error.empty() || !draw || !deals || *deals < 1 ||
      !seed || !budget || *budget < 1 || !threads || *threads < 1) {
    err << "dealgen bench: bad arguments " << args.error << "\n";
    return 2;
  }

  // The deals are drawn here on one thread, in order, so deal i depends on the seed and i alone
  // and not on how the workers share the work.
  solver::DealRandom random(static_cast<std::uint64_t>(*seed));
  std::vector<solver::Deal> dealList;
  for (long long i = 0; i < *deals; ++i) dealList.push_back(solver::RandomDeal(random));

  // Sized once and not resized afterwards: each worker writes only the slots it has claimed, which
  // is why the results need no lock.
  std::vector<solver::SolveResult> results(dealList.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex progressLock;
  auto worker = [&] {
    solver::SolveOptions options;
    options.drawCount = *draw;
    options.maxMillis = static_cast<double>(*budget);
    options.prune = *prune != 0;
    options.drawOneProof = *drawOne != 0;
    if (*nodeBudget > 0) {  // a position budget instead of time: the same verdicts on any machine
      options.maxNodes = static_cast<std::uint64_t>(*nodeBudget);
      options.maxMillis = 0;
    }
    // Each thread has its own solver and uses it for all the deals it claims.
    solver::Solver solver(options);
    // The atomic `next++` hands each index to exactly one worker. A quick worker simply claims
    // more deals, and each stops at its first index past the end.
    for (std::size_t i; (i = next++) < dealList.size();) {
      results[i] = solver.Solve(dealList[i]);
      // The report does not use the moves. Dropping them after each solve keeps long runs from
      // piling them up and raising the peak memory printed at the end.
      results[i].actions.clear();
      results[i].actions.shrink_to_fit();
      // The value of this very increment is kept. Reading `done` again could see another thread's
      // step, and a progress line would be missed or printed twice.
      const std::size_t finished = ++done;
      // One line for each tenth of the work: 1000 deals report every 100, 25 deals every 2. Under
      // ten deals the division gives 0, and the `max` avoids a remainder by zero.
      if (finished % std::max<std::size_t>(1, dealList.size() / 10) == 0) {
        std::lock_guard lock(progressLock);
        err << "bench: " << finished << "/" << dealList.size() << " deals\n";
      }
    }
  };
  std::vector<std::thread> pool;
  for (long long t = 0; t < *threads; ++t) pool.emplace_back(worker);
  // The results may be read only after these joins; until then workers are still writing them.
  for (auto& t : pool) t.join();

  std::size_t solved = 0, unsolvable = 0, unknown = 0, rejected = 0;
  std::vector<double> times;
  double totalMs = 0.0;
  std::uint64_t nodes = 0;
  std::size_t tableBytes = 0;
  for (const auto& r : results) {
    solved += r.verdict == solver::Verdict::kSolvable;
    unsolvable += r.verdict == solver::Verdict::kUnsolvable;
    unknown += r.verdict == solver::Verdict::kUnknown;
    rejected += !r.error.empty();
    times.push_back(r.millis);
    // Time summed over the deals, not time on the clock: with several threads it can be far more
    // than the run took.
    totalMs += r.millis;
    nodes += r.nodes;
    tableBytes = std::max(tableBytes, r.tableBytes);
  }
  if (args.named.count("list"))
    for (std::size_t i = 0; i < results.size(); ++i)
      out << solver::VerdictName(results[i].verdict) << " " << Fixed(results[i].millis, 3) << " "
          << results[i].nodes << " " << dealList[i].ToString() << "\n";
  // Both `Percentile` and `times.back()` below need this order, and `times` has an entry because
  // at least one deal is required. Only this copy is sorted, so `results` still lines up with
  // `dealList`.
  std::sort(times.begin(), times.end());
  const double n = static_cast<double>(results.size());
  out << "draw " << *draw << ", " << results.size() << " deals from seed " << *seed << ", budget " << *budget
      << " ms, " << *threads << " thread(s)\n";
  out << "solvable " << Fixed(100.0 * static_cast<double>(solved) / n, 3) << "%  unsolvable "
      << Fixed(100.0 * static_cast<double>(unsolvable) / n, 3) << "%  unknown "
      << Fixed(100.0 * static_cast<double>(unknown) / n, 3) << "%  rejected solutions " << rejected << "\n";
  // The nodes are divided by the summed solving time, which makes this a rate for one thread. The
  // 1e-9 floor avoids dividing by zero when the measured times add up to nothing.
  out << "max " << Fixed(times.back(), 1) << " ms, mean " << Fixed(totalMs / n, 3) << " ms, "
      << Fixed(static_cast<double>(nodes) / std::max(1e-9, totalMs / 1000.0), 0)
      << " positions/s per core, largest table " << Fixed(static_cast<double>(tableBytes) / (1 << 20), 1)
      << " MB\n";
  // The rate again uses summed solving time: 100 deals that took 50 s in total give 2.0, however
  // many threads ran.
  out << "solved=" << solved << " unsolvable=" << unsolvable << " unknown=" << unknown
      << " median_ms=" << Fixed(Percentile(times, 0.5), 3) << " p90_ms=" << Fixed(Percentile(times, 0.9), 3)
      << " p99_ms=" << Fixed(Percentile(times, 0.99), 3)
      << " deals_per_s=" << Fixed(n / std::max(1e-9, totalMs / 1000.0), 1)
      << " peak_mb=" << Fixed(PeakResidentMb(), 1) << "\n";
  return 0;
}

int RunSolve(const std::vector<std::string>& rawArgs, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const Arguments args = Arguments::Parse(rawArgs);
  const auto draw = DrawCount(args, err);
  const auto budget = args.Int("budget-ms", 10000);
  const auto prune = args.Int("prune", 1);
  const auto drawOne = args.Int("draw-one", 1);
  if (!prune || !drawOne || !args.error.empty() || !draw || !budget || *budget < 1 || args.plain.empty()) {
    err << "dealgen solve: bad arguments " << args.error << "\n";
    return 2;
  }
  std::vector<std::string> texts;
  for (const std::string& arg : args.plain) {
    if (arg == "-") {
      // Reads the stream to its end, so a second "-" adds nothing. Blank lines are skipped, and
      // "\r" counts as blank for input with Windows line ends. If no text is left, the command
      // prints nothing and returns 0.
      for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) texts.push_back(line);
    } else {
      texts.push_back(arg);
    }
  }
  solver::SolveOptions options;
  options.drawCount = *draw;
  options.maxMillis = static_cast<double>(*budget);
  options.prune = *prune != 0;
  options.drawOneProof = *drawOne != 0;
  solver::Solver solver(options);
  // Once set to 1 it stays so, but the deals after a failed one are still solved.
  int status = 0;
  for (const std::string& text : texts) {
    std::string error;
    const auto deal = solver::ParseDeal(text, &error);
    if (!deal) {
      // A malformed deal is reported, not guessed at: its line says unknown.
      err << "dealgen solve: " << error << "\n";
      // Keeps one output line per input deal, so a reader can match them by position.
      out << "unknown 0.000\n";
      status = 1;
      continue;
    }
    const solver::SolveResult result = solver.Solve(*deal);
    // An error from the solver goes to `err`, and the verdict line is still written below.
    if (!result.error.empty()) {
      err << "dealgen solve: " << result.error << "\n";
      status = 1;
    }
    out << solver::VerdictName(result.verdict) << " " << Fixed(result.millis, 3);
    if (result.verdict == solver::Verdict::kSolvable) out << " " << solver::ToString(result.actions);
    out << "\n";
  }
  return status;
}

int RunPlayer(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  const Arguments args = Arguments::Parse(rawArgs);
  const auto draw = DrawCount(args, err);
  const auto deals = args.Int("deals", 1000);
  const auto seed = args.Int("seed", 1);
  if (!args.error.empty() || !draw || !deals || *deals < 1 || !seed) {
    err << "dealgen player: bad arguments " << args.error << "\n";
    return 2;
  }
  // Deals are drawn just as in `RunBench`, so the same seed gives both commands the same deals and
  // their figures can be compared.
  solver::DealRandom random(static_cast<std::uint64_t>(*seed));
  long long won = 0, illegal = 0;
  for (long long i = 0; i < *deals; ++i) {
    const solver::Deal deal = solver::RandomDeal(random);
    const PlayedGame game = PlayLikeAPerson(deal, *draw);
    // Every game is replayed through the independent checker.
    const solver::CheckResult check = solver::CheckSolution(deal, *draw, game.actions);
    illegal += !check.legal;
    won += check.legal && check.won;
    // Catches a legal game whose outcome the model and the checker see differently. An illegal
    // game was counted above and is not counted twice.
    if (check.legal && check.won != game.won) ++illegal;
  }
  const Interval interval = WilsonInterval(won, *deals);
  out << "player model, draw " << *draw << ", " << *deals << " deals from seed " << *seed << ": won " << won
      << " (" << Fixed(100.0 * interval.rate, 2) << "%, 95% interval " << Fixed(100.0 * interval.low, 2)
      << "–" << Fixed(100.0 * interval.high, 2) << "%), illegal or misjudged games " << illegal << "\n";
  return illegal == 0 ? 0 : 1;
}

// Makes sure the tables can be written before the long rating run starts: the folder
// exists (it is created when missing) and a file can be made in it.
bool PrepareOutputFolder(const std::string& dir, std::string* error) {
  std::error_code ec;
  // An existing folder is no error here, and the return value would not tell the two cases apart,
  // so `ec` is what gets checked.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    *error = "cannot create the output folder " + dir + (ec ? ": " + ec.message() : "");
    return false;
  }
  // A folder can exist and still refuse new files; only making one shows that. The probe is
  // removed at once.
  const std::string probe = dir + "/.dealgen-write-test";
  if (std::FILE* file = std::fopen(probe.c_str(), "w")) {
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
  }
  *error = "cannot write in the output folder " + dir;
  return false;
}

int RunGenerate(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  const Arguments args = Arguments::Parse(rawArgs);
  GenerateOptions options;
  // The fallbacks come from `options` itself, so the defaults are kept in one place, in
  // `GenerateOptions`.
  const auto seed = args.Int("seed", static_cast<long long>(options.seed));
  const auto heldOutSeed = args.Int("held-out-seed", static_cast<long long>(options.heldOutSeed));
  const auto threads = args.Int("threads", options.threads);
  const auto candidates = args.Int("candidates", options.candidates);
  const auto graded = args.Int("graded", options.graded);
  const auto nodes = args.Int("nodes", static_cast<long long>(options.selectionNodes));
  const auto heldOutNodes = args.Int("held-out-nodes", static_cast<long long>(options.heldOutNodes));
  const std::string outDir = args.named.count("out") ? args.named.at("out") : std::string("assets/Levels");
  // The seeds must differ so that the held-out games are not tied to the seed the layouts were
  // chosen with. There must be at least as many candidates as graded layouts, because
  // `RateCandidate` grades the first `graded` indexes.
  if (!args.error.empty() || !seed || !heldOutSeed || *seed == *heldOutSeed || !threads || *threads < 1 ||
      !candidates || !graded || *graded < 1 || *candidates < *graded || !nodes || *nodes < 1 ||
      !heldOutNodes || *heldOutNodes < 1) {
    err << "dealgen generate: bad arguments " << args.error << "\n";
    return 2;
  }
  // A negative seed wraps round, -1 becoming 2^64 - 1, and still gives a repeatable run.
  options.seed = static_cast<std::uint64_t>(*seed);
  options.heldOutSeed = static_cast<std::uint64_t>(*heldOutSeed);
  options.threads = static_cast<int>(*threads);
  options.candidates = static_cast<int>(*candidates);
  options.graded = static_cast<int>(*graded);
  options.selectionNodes = static_cast<std::uint64_t>(*nodes);
  options.heldOutNodes = static_cast<std::uint64_t>(*heldOutNodes);
  std::string folderError;
  if (!PrepareOutputFolder(outDir, &folderError)) {
    err << "dealgen generate: " << folderError << "\n";
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  // No percentage equals -1, so the first report is always shown.
  int lastShown = -1;
  std::string lastStage;
  DealTableSet tables;
  std::string error;
  const bool built = GenerateTables(
      options, TableSizes{}, tables,
      [&](const char* stage, int done, int total) {
        const int percent = done * 100 / total;
        // Prints only when the whole percentage or the stage changes: with 20000 layouts, 150 done
        // is still 0% and 200 is 1%. The stage is compared because the second one counts from the
        // start again. These variables need no lock here, since `GenerateTables` makes the calls
        // one at a time under its own.
        if (percent == lastShown && stage == lastStage) return;
        lastShown = percent;
        lastStage = stage;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        err << "generate: " << stage << " " << done << "/" << total << " layouts (" << percent << "%), "
            << Fixed(elapsed, 0) << " s\n";
      },
      &error);
  if (!built) {
    err << "dealgen generate: " << error << "\n";
    return 1;
  }
  // Pointers spare copying the tables. The number is the first id that `WriteTable` checks
  // against; -1 leaves out the check for gaps.
  const std::pair<const char*, std::pair<const std::vector<LevelItem>*, int>> files[] = {
      {"levels.json", {&tables.levels, -1}},
      {"dailyLevel.json", {&tables.daily, kDailyFirstId}},
      {"randomLevel.json", {&tables.random, kRandomFirstId}}};
  for (const auto& [name, table] : files) {
    // The first failure ends the command, and tables written before it stay on disk.
    if (!WriteTable(outDir + "/" + name, *table.first, table.second, &error)) {
      err << "dealgen generate: " << name << ": " << error << "\n";
      return 1;
    }
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << "seed " << options.seed << " (layouts and selection stock orders), held-out seed "
      << options.heldOutSeed << "\n";
  out << options.candidates << " candidate layouts, " << options.graded
      << " of them graded; selection: " << options.floorSamples << " floor solves (at least "
      << options.floorWins << " won), " << options.sureSamples
      << " draw-three solves all won for a sure layout (the novice and daily layouts: most won in a row, up "
         "to "
      << options.dailySamples << "), " << options.playerSamples << " player-model games per draw mode, "
      << options.selectionNodes << " positions per solve\n";
  out << "held out: " << options.heldOutSamples << " solves per draw mode (" << options.heldOutSureSamples
      << " for novice and daily layouts), " << options.heldOutPlayerSamples
      << " player-model games per draw mode, " << options.heldOutNodes << " positions per solve\n";
  out << options.threads << " threads, " << Fixed(elapsed, 0) << " s\n\n";
  out << SummaryMarkdown(tables);
  return 0;
}

}  // namespace dealgen
