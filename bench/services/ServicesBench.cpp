// Store writes (one key; a batch of twenty, as a settings save does) on a real file
// with full syncs, and a bus broadcast reaching ten listeners.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/core/Messenger.h"

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps benchmark processes running at the same time apart.
// Within one process the benchmarks reuse the same path in turn, each starting from a new folder
// because the destructor removes the last one.
struct TempStore {
  fs::path dir = fs::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()));
  std::unique_ptr<engine::KeyValueStore> store;
  TempStore() {
    fs::create_directories(dir);
    store = engine::KeyValueStore::Open((dir / "store.sqlite").string());
  }
  ~TempStore() {
    // The store must go before its folder: left to the member's own destructor, it would be
    // released only after remove_all had run.
    store.reset();
    fs::remove_all(dir);
  }
};

void BM_StoreWriteOneKey(benchmark::State& state) {
  TempStore t;
  int i = 0;
  // The counter makes the written text differ on each pass, so no write repeats the value already
  // stored.
  for (auto _ : state) t.store->SetString("Stats", R"({"score":)" + std::to_string(++i) + R"(,"moves":12})");
}
BENCHMARK(BM_StoreWriteOneKey)->Unit(benchmark::kMicrosecond);

void BM_StoreBatchOfTwentyKeys(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    // Shifts all twenty values each round: "setting5" gets 6 in the first and 7 in the second.
    ++i;
    t.store->Batch([&] {
      for (int k = 0; k < 20; ++k) t.store->SetInt("setting" + std::to_string(k), i + k);
    });
  }
}
BENCHMARK(BM_StoreBatchOfTwentyKeys)->Unit(benchmark::kMicrosecond);

void BM_StoreReadOneKey(benchmark::State& state) {
  TempStore t;
  t.store->SetString("Stats", R"({"score":10,"moves":12})");
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetString("Stats"));
}
BENCHMARK(BM_StoreReadOneKey)->Unit(benchmark::kMicrosecond);

struct Listener {
  int total = 0;
  void OnCount(int n) { total += n; }
};

void BM_BusBroadcastTenListeners(benchmark::State& state) {
  Listener listeners[10];
  for (auto& l : listeners) Messenger::AddListener("magic_wand_count_updated", &l, &Listener::OnCount);
  for (auto _ : state) Messenger::Broadcast("magic_wand_count_updated", 1);
  benchmark::DoNotOptimize(listeners[9].total);
  // Listeners are registered by address, so they have to be removed before the local array goes
  // away.
  for (auto& l : listeners) Messenger::RemoveListener("magic_wand_count_updated", &l, &Listener::OnCount);
}
BENCHMARK(BM_BusBroadcastTenListeners);

}  // namespace

BENCHMARK_MAIN();
