// Costs of the card table: a frame of a running game (52 cards, some in flight) on the
// headless backend, the hint search, the auto-complete check, saving and resuming, and
// the time from start to the first dealt, interactive frame.
#include <benchmark/benchmark.h>

#include "HeadlessTable.h"
#include "engine/base/Log.h"
#include "game/table/CardPiles.h"

namespace {

using game::bench::HeadlessTable;

HeadlessTable& DealtHost() {
  static HeadlessTable* host = [] {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    auto* h = new HeadlessTable(720, 1280, false);
    h->Frames(60 * 4);
    return h;
  }();
  return *host;
}

void BM_GameFrame(benchmark::State& state) {
  HeadlessTable& host = DealtHost();
  game::GameControl& gc = host.Table()->control();
  game::Table& t = gc.table();
  int frame = 0;
  for (auto _ : state) {
    // Keep cards in flight: a draw every few frames, the waste turned over when empty.
    if (++frame % 8 == 0) {
      if (t.cardDeck()->Count()) {
        t.TapCard(t.cardDeck()->GetTopCard());
      } else {
        t.PressStock();
      }
    }
    host.Frame();
  }
}
BENCHMARK(BM_GameFrame);

void BM_HintSearch(benchmark::State& state) {
  game::GameControl& gc = DealtHost().Table()->control();
  for (auto _ : state) {
    gc.uiHint.Show(false);
    gc.DoShowHint(true);
    benchmark::DoNotOptimize(gc.uiHint.position);
  }
  gc.uiHint.Show(false);
}
BENCHMARK(BM_HintSearch);

void BM_AutoCompleteCheck(benchmark::State& state) {
  game::GameControl& gc = DealtHost().Table()->control();
  for (auto _ : state) benchmark::DoNotOptimize(gc.AutoCompleteReady());
}
BENCHMARK(BM_AutoCompleteCheck);

void BM_SaveHistory(benchmark::State& state) {
  game::GameControl& gc = DealtHost().Table()->control();
  for (auto _ : state) gc.SaveHistory();
}
BENCHMARK(BM_SaveHistory);

// Reading and validating the 13 saved pile records and starting the restore.
void BM_LoadGame(benchmark::State& state) {
  HeadlessTable& host = DealtHost();
  game::GameControl& gc = host.Table()->control();
  gc.SaveHistory();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gc.LoadGame());
    state.PauseTiming();
    host.Frames(2);  // the restore routine puts the cards back
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGame);

// From a fresh start (resources, store, scene) to the first frame with a dealt table
// that takes input; the 1.2 s start delay and the deal animation are excluded by
// resuming a saved game, which is interactive as soon as it is restored.
void BM_StartToInteractiveFrame(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessTable host(720, 1280, false);
    host.Frames(3);
    benchmark::DoNotOptimize(host.Table());
  }
}
BENCHMARK(BM_StartToInteractiveFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
