// Easing curves: map linear progress t in [0, 1] to eased progress.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  OutCubic,
  InCirc,
  OutCirc,
  InOutCirc,
  OutBack,
  InOutSine,
  OutSine
};

float Evaluate(Ease ease, float t);

}  // namespace engine
