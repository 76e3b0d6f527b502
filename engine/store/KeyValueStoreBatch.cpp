// Batches of writes, the same on every backend: each backend supplies BeginTransaction
// and EndTransaction.
#include <exception>
#include <functional>

#include "engine/store/KeyValueStore.h"

namespace engine {

void KeyValueStore::Batch(const std::function<void()>& writes) {
  BeginTransaction();
  try {
    writes();
  } catch (...) {
    EndTransaction(false);
    throw;
  }
  EndTransaction(true);
}

KeyValueStore::ScopedBatch::ScopedBatch(KeyValueStore& store)
    : store_(store), uncaught_(std::uncaught_exceptions()) {
  store_.BeginTransaction();
}

KeyValueStore::ScopedBatch::~ScopedBatch() {
  store_.EndTransaction(std::uncaught_exceptions() == uncaught_);
}

}  // namespace engine
