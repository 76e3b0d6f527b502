/*
 * Nothing leaves this bridge: submitScore hands on only the method name, which SafeCall ignores.
 */
#include "game/core/BrioAndroid.h"

void BrioAndroid::submitScore(const std::string&, int) {
  SafeCall("submitScore");
}

int BrioAndroid::SafeCall(const std::string&) {
  return 0;
}

std::string BrioAndroid::SafeCallText(const std::string&) {
  return {};
}
