// Deal strings, as the solver reads them and as the deal tables write them, and the
// solver on every deal that reads, with a small budget in both draw modes.
#include "fuzz/FuzzSupport.h"
#include "game/control/SolvableData.h"
#include "solver/Deal.h"
#include "solver/Solver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string text = fuzz::Text(data, size);
  std::string why;
  (void)game::CardSolvableRound::ParseLayout(text, &why);
  game::CardSolvableRound round(text, 1, game::CardSolvableRound::RoundType::normal);
  (void)round.Valid();
  const std::optional<solver::Deal> deal = solver::ParseDeal(text, &why);
  if (!deal) return 0;
  for (int draw : {1, 3}) {
    solver::SolveOptions options;
    options.drawCount = draw;
    options.maxNodes = 5000;
    options.maxMillis = 50;
    options.maxTableBytes = 8u << 20;
    solver::Solver solver(options);
    const solver::SolveResult result = solver.Solve(*deal);
    // A solution the independent checker refused is a solver fault.
    if (!result.error.empty()) __builtin_trap();
  }
  return 0;
}
