// The progression records in their start-up order. The loading screen runs
// InitAtLoading() once; the table controller runs InitAtTableStart() when it is
// created, which draws the day's missions when they are due.
#pragma once

namespace game {

struct ProgressionStartup {
  // Experience levels, the mission table (advancing the set number), the wand count,
  // the stored missions.
  static void InitAtLoading();
  static void InitAtTableStart();
};

}  // namespace game
