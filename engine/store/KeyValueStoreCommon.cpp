// What every backend of the store shares: the default store and batches of writes
// (each backend supplies Open, OpenInMemory, BeginTransaction and EndTransaction).
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

// A function-local static, so the slot exists from the first call on, even one made during static
// initialisation.
std::unique_ptr<KeyValueStore>& DefaultSlot() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

}  // namespace

KeyValueStore& KeyValueStore::Default() {
  auto& slot = DefaultSlot();
  if (!slot) {
    const std::string& folder = platform::DataFolder();
    if (folder.empty()) {
      log::Warning("store: no data folder set; using an in-memory store");
      slot = OpenInMemory();
    } else {
      slot = Open(folder + "/store.sqlite");
    }
  }
  return *slot;
}

void KeyValueStore::InstallDefault(std::unique_ptr<KeyValueStore> store) {
  // Assigning destroys the previous store, so references taken from Default() before this call
  // dangle.
  DefaultSlot() = std::move(store);
}

void KeyValueStore::Batch(const std::function<void()>& writes) {
  BeginTransaction();
  try {
    writes();
  } catch (...) {
    EndTransaction(false);
    throw;
  }
  // Outside the try, so a throw from the commit cannot end the transaction a second time.
  EndTransaction(true);
}

KeyValueStore::ScopedBatch::ScopedBatch(KeyValueStore& store)
    : store_(store), uncaught_(std::uncaught_exceptions()) {
  store_.BeginTransaction();
}

KeyValueStore::ScopedBatch::~ScopedBatch() {
  // Compares counts instead of testing for zero, so a batch opened during unwinding can still
  // commit: opened at 1 and left at 1 commits, left at 2 rolls back.
  store_.EndTransaction(std::uncaught_exceptions() == uncaught_);
}

}  // namespace engine
