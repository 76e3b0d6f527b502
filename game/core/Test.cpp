/*
 * Stores a timestamp on the true press and logs the seconds elapsed on the false one.
 */
#include "game/core/Test.h"

#include <string>

#include "engine/base/Log.h"
#include "game/core/Utils.h"

void Test::OnButtonClick(bool isActive) {
  if (isActive) {
    headTime = TesvoGame::Utils::GetTimeStamp(false);
    engine::log::Info("headTime:" + std::to_string(headTime));
    return;
  }
  laftTime = TesvoGame::Utils::GetTimeStamp(false);
  engine::log::Info("laftTime:" + std::to_string(laftTime));
  const std::int64_t difference = laftTime - headTime;
  engine::log::Info("TesvoTimeValue:" + std::to_string(difference));
  // With headTime 100, a laftTime of 103 logs this extra line and 102 does not.
  if (difference >= 3) engine::log::Info("TimeValue:::" + std::to_string(difference));
}
