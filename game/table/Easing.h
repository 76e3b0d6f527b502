// Easing curves used by card motion.
#pragma once

#include <cmath>

namespace game {

enum class Ease { Linear, OutCirc };

inline float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::Linear:
      break;
  }
  return t;
}

}  // namespace game
