// Renders the daily screens headless, in portrait and landscape, to PNG files:
//
//   game_daily_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default: ./daily-shots, every shot)
//
// The clock reads 15 March 2026 and the record holds a few solved days, so the
// calendar shows crowns, a platinum crown, a medal and today's "new" mark.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Backend.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/core/Utils.h"
#include "game/custom/LocalizedText.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyBoards.h"
#include "game/daily/UIDailyDialogs.h"
#include "game/stats/ScoreStats.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;
using game_shots::InstallEnglish;

using namespace UITesvo;

// March 2026: days 1-12 solved but 3 and 9 (ten days: the first medal), day 5 best.
void SampleMonth() {
  game::DataDaily* data = game::DataDaily::Instance();
  // The formula peaks at 1020 on day 12 (900 + 12 * 10), so the 1480 of day 5 stays the month's
  // best score. Running this again writes the same scores to the same days.
  for (int d = 1; d <= 12; ++d)
    if (d != 3 && d != 9) data->SetTodayScore(2026, 3, d, d == 5 ? 1480 : 900 + d * 10);
  // Odd days 1 to 27 give February fourteen solved days, so the calendar-previous-month shot has a
  // record to show. The scores rise with the day, from 701 to 727, which makes day 27 the best.
  for (int d = 1; d <= 28; d += 2) data->SetTodayScore(2026, 2, d, 700 + d);
}

// The highest first value, 1485, sits in the middle, so the best result is neither the first nor
// the last one stored.
void SampleScores() {
  game::ScoreStats* s = game::ScoreStats::Instance();
  s->SetTodayScore(1210, 118, 263);
  s->SetTodayScore(1485, 97, 201);
  s->SetTodayScore(860, 141, 388);
}

// Filled by position in main. An entry that leaves out the last value runs for 150 frames, and
// only the crown animations give their own number.
struct Shot {
  std::string name;
  std::string layout;  // without the _L suffix
  // Receives a node and fetches the screen component from it, then fills the record and brings the
  // screen into the wanted state.
  std::function<void(engine::Node*)> open;
  int frames = 150;  // frames run after opening
};

// Passed to RunEachShot, which gets its result back as a bool. Sample data is written by the
// shot's open function, not here.
bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  engine::ManualClock clock;
  clock.SetLocal({2026, 3, 15, 10, 0, 0});
  // Both clock objects are locals, so the fixed time holds until RenderLayout has returned. The
  // scope is declared after the clock it refers to and is therefore destroyed before it.
  engine::ScopedClock scoped(clock);
  // The dialog host and the game link are shared by the whole process, so without this a shot
  // could start with dialogs or hooks left by the one before it.
  auto prepare = [] {
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
  };
  return game_shots::RenderLayout(shot.layout + (landscape ? "_L" : ""), landscape, outDir, shot.name,
                                  shot.frames, prepare, shot.open);
}

// The callers use the result without a null check, so the layout named in a shot must carry the
// component its open function asks for.
template <class T>
T* Of(engine::Node* d) {
  return d->GetComponent<T>();
}

}  // namespace

// Registration and the English texts come before the first layout is rendered, because the shots
// rely on both.
int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "daily-shots");
  RegisterGameUi();
  RegisterDailyDialogs();
  InstallEnglish();

  const std::vector<Shot> shots = {
      {"notice", "UIDailyNotice", [](engine::Node* d) { Of<UIDailyNotice>(d)->Show(true); }},
      {"calendar", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         Of<UIDaily>(d)->Show(true);
       }},
      {"calendar-solved-day", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         UIDaily* daily = Of<UIDaily>(d);
         daily->Show(false);
         // The 5th is the best day of the sample month, so the selected day is also the one with
         // the platinum crown.
         daily->OnDateClick(daily->CellOf({2026, 3, 5}));
       }},
      {"calendar-previous-month", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         UIDaily* daily = Of<UIDaily>(d);
         daily->Show(false);
         daily->OnPrvBtn();
       }},
      {"calendar-medal-tip", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         UIDaily* daily = Of<UIDaily>(d);
         daily->Show(false);
         daily->OnMedal1TipClick();
       }},
      {"calendar-crown-won", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         // Today's 1500 beats the 1480 of day 5, so the new crown is also the month's best. The
         // score is stored before the animation starts.
         game::DataDaily::Instance()->SetTodayScore(2026, 3, 15, 1500);
         Of<UIDaily>(d)->ShowUIDailyWinCrownAni({2026, 3, 15}, true, nullptr);
       },
       90},
      {"calendar-crown-landed", "UIDaily",
       [](engine::Node* d) {
         SampleMonth();
         // Same opening as calendar-crown-won, but run for 250 frames instead of 90, which gives a
         // later moment of the same animation.
         game::DataDaily::Instance()->SetTodayScore(2026, 3, 15, 1500);
         Of<UIDaily>(d)->ShowUIDailyWinCrownAni({2026, 3, 15}, true, nullptr);
       },
       250},
      {"info", "UIDailyInfo", [](engine::Node* d) { Of<UIDailyInfo>(d)->Show(true); }},
      {"info-last-page", "UIDailyInfo",
       [](engine::Node* d) {
         auto* info = Of<UIDailyInfo>(d);
         info->Show(true);
         info->OnPrevBtn();
       }},
      {"seven-days", "UIDaily3",
       [](engine::Node* d) {
         SampleScores();
         Of<UIDaily3>(d)->Show(true);
       }},
      {"seven-days-record", "UIDaily3",
       [](engine::Node* d) {
         SampleScores();
         auto* screen = Of<UIDaily3>(d);
         screen->Show(false);
         screen->SelectTab(2);
       }},
      {"seven-days-crown", "UIDaily3",
       [](engine::Node* d) {
         SampleScores();
         Of<UIDaily3>(d)->Show7DayWinCrownAni(0, nullptr);
       },
       200},
      {"score-board", "UIDaily2",
       [](engine::Node* d) {
         SampleScores();
         Of<UIDaily2>(d)->Show(true);
       }},
      {"score-board-week-tip", "UIDaily2",
       [](engine::Node* d) {
         SampleScores();
         auto* board = Of<UIDaily2>(d);
         board->Show(false);
         // The toggle is switched before the tip is turned on, so the tip appears over the second
         // tab.
         board->uiTabToggle[1]->SetIsOn(true);
         board->uiTodayTipGo->SetActive(true);
       }},
  };
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // The store is uninstalled only after the last shot has run, since the screens read their
  // records from it.
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
