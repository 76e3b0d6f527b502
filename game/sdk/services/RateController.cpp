/*
 * Counts rating opportunities, decides when the prompt is due and remembers that the user has
 * answered. IsShowRate comes first; the star choice then goes to Rate, which ends further prompts.
 */
#include "game/sdk/services/RateController.h"

#include "engine/platform/services/StoreLinks.h"
#include "game/core/GameSaveData.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {

void RateController::Awake() {
  // A missing record starts from zero; nothing is written until the first change.
  saveData = GameSaveData::Load<RateCtrlSaveDate>(SAVE_KEY).value_or(RateCtrlSaveDate{});
  // A function connected before Awake is kept.
  if (!getRatePopTimes) {
    getRatePopTimes = [] {
      TesvoUtils::Log("RateController: no ad policy to ask for rate_pop; the rate box stays closed");
      return 0;
    };
  }
}

bool RateController::IsShowRate() {
  if (saveData.isRated) {
    TesvoUtils::Log("RateController not allow to rate or already rated!");
    return false;
  }
  const int n = getRatePopTimes ? getRatePopTimes() : 0;
  bool show = false;
  // With n = 3 the box opens on opportunities 3, 6 and 9. When n is 0 nothing is counted, which
  // also avoids a division by zero.
  if (n > 0) {
    ++saveData.askedRateTime;
    Save();
    show = saveData.askedRateTime % n == 0;
  }
  TesvoUtils::Log("RateController IsShowRate show = " + std::string(show ? "True" : "False") +
                  ", saveData.askedRateTime = " + std::to_string(saveData.askedRateTime) +
                  ", rate_pop: " + std::to_string(n));
  return show;
}

void RateController::Rate(int star) {
  // Four stars open the store page, three do not; either way the user is marked as rated and is
  // not asked again.
  if (IsRatePass(star)) ShowRate();
  TesvoUtils::Log("RateController Rate star = " + std::to_string(star));
  saveData.isRated = true;
  Save();
}

void RateController::ShowRate() {
  engine::platform::services::StoreLinks::Current().Open(ServiceSettings::Current().StorePageUrl());
}

void RateController::SetIsRated(bool isRated) {
  // Passing false allows prompts again, and the opportunity count goes on from its old value.
  saveData.isRated = isRated;
  Save();
}

void RateController::Save() {
  GameSaveData::Save(SAVE_KEY, saveData);
}

}  // namespace TesvoSDK
