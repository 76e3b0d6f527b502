/*
 * Collects reset functions in registration order and keeps them after a reset, because a singleton
 * type registers only once.
 */
#include "game/core/Singleton.h"

namespace core {
namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void RegisterSingletonReset(void (*reset)()) {
  Resets().push_back(reset);
}

void ResetSingletonsForTesting() {
  for (auto reset : Resets()) reset();
}

}  // namespace core
