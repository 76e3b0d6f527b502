// A developer behaviour that measures the seconds between two presses of a button:
// the press that passes true starts the measurement, the one that passes false ends it.
#pragma once

#include <cstdint>

#include "engine/scene/Behaviour.h"

class Test : public engine::Behaviour {
 public:
  std::int64_t headTime = 0;
  std::int64_t laftTime = 0;
  engine::Node* button = nullptr;

  // The button's click, with whether the button is active.
  void OnButtonClick(bool isActive);
};
