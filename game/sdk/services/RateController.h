// The rate prompt's memory: how many rating opportunities came and whether the user
// has rated (closing the rate box counts as rated), saved as "RateCtrlSaveDate".
#pragma once

#include <functional>

#include "game/core/Json.h"
#include "game/core/Singleton.h"

namespace TesvoSDK {

struct RateCtrlSaveDate {
  int askedRateTime = 0;
  bool isRated = false;
  RECORD_JSON_FIELDS(RateCtrlSaveDate, askedRateTime, isRated)
};

class RateController : public Singleton<RateController> {
 public:
  static constexpr const char* SAVE_KEY = "RateCtrlSaveDate";

  RateCtrlSaveDate saveData;
  bool rated() const { return saveData.isRated; }

  // How often a won game offers the rate box ("rate_pop" of "app_opts"; the ad
  // facade's GetRatePopTimes). The default answers 0: never.
  std::function<int()> getRatePopTimes;

  // Counts one opportunity (when rate_pop > 0) and answers whether the rate box opens.
  bool IsShowRate();
  static bool IsRatePass(int star) { return star > 3; }
  // Opens the store page for more than three stars; marks the user as rated.
  void Rate(int star);
  // Opens this application's store page.
  void ShowRate();
  void SetIsRated(bool isRated);
  void Save();

 protected:
  void Awake() override;
};

}  // namespace TesvoSDK
