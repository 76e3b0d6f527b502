// Renders the goals screen, its help pages and the win-gift bar headless, in portrait
// and landscape, to PNG files:
//
//   game_goals_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default: ./goals-shots, every shot)
//
// Each picture shows the screen over the table's backdrop with sample missions and
// figures, laid out at the reference resolution of its orientation.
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
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/core/Singleton.h"
#include "game/core/Utils.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MagicWandUi.h"
#include "game/goals/MissionControl.h"
#include "game/goals/MissionManager.h"
#include "game/goals/UIGift.h"
#include "game/goals/UIGoals.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ExpManager.h"
#include "game/stats/Stats.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;
using game_shots::InstallEnglish;

using namespace UITesvo;

// English texts straight from the localisation table.
class ReadyVideo : public game::RewardedVideo {
 public:
  // Readiness is reported unconditionally, so whatever the screens offer only with a loaded video
  // is drawn as available.
  bool IsVideoReady() override { return true; }
  // Drops the callback without calling it, so no reward can be granted while a picture is being
  // made.
  void ShowRewardedVideo(std::function<void()>) override {}
};

// The shipped tables, a level-3 player and the day's three missions in their three
// states: in progress, completed and collected.
void SampleGoals() {
  // The managers are set up before any figures are written, because the mission list edited
  // further down is the one they hold.
  game::ExpManager::Instance()->Init();
  game::MissionControl::Instance()->LoadMissions();
  game::MissionData::Instance()->Init();
  game::MissionManager::Instance()->Init();
  game::DataStatistics* data = game::DataStatistics::Instance();
  data->SetMissionLevel(3);
  data->SetMissionExp(20);
  auto& missions = game::MissionManager::Instance()->userMissions();
  // With fewer than three missions the list stays as loaded, since indexing it would run past its
  // end.
  if (missions.size() >= 3) {
    missions[0].progress = static_cast<float>(missions[0].data.baseNum / 2);
    missions[1].progress = static_cast<float>(missions[1].data.baseNum);
    missions[1].isCompleted = true;
    missions[2].progress = static_cast<float>(missions[2].data.baseNum);
    // Collected means both flags together; the second mission has only isCompleted set and so
    // still waits to be collected.
    missions[2].isCompleted = missions[2].isClosing = true;
  }
}

// One picture to make: the layout to load, the code that fills and opens it, and how long it runs
// before the image is taken.
struct Shot {
  std::string name;
  std::string layout;  // without the _L suffix
  // Matters in landscape only. Where it is false, the same layout name serves both orientations.
  bool landscapeCopy;  // a separate landscape layout exists
  std::function<void(engine::Node*)> open;
  // Frames to run before the picture. A shot overrides it when its animation needs longer, as the
  // win screen does with 200, or must be caught earlier, as the star flight does with 66.
  int frames = 150;
};

// Opens the win screen with the gift bar at a chosen point. One win is added on top of
// giftProgress, and all figures are stored before Show and SetData so that both find them in
// place.
void OpenWin(engine::Node* d, int giftProgress) {
  game::DataMagicWand::Instance()->Init();
  game::DataStatistics* data = game::DataStatistics::Instance();
  data->SetGiftProgress(giftProgress);
  data->AddWinTimesForGift();
  game::Stats* s = game::Stats::Instance();
  s->score = 645;
  s->moves = 104;
  s->timeElapse = 252;
  auto* win = d->GetComponent<UIGameWin>();
  UIGiftProgress* bar = ConnectGiftBar(*win);
  // Either pointer may be null, and the screen is then shown without this setting. The chance is
  // raised to 1 before Show, so anything that reads it while opening already finds the full value.
  if (bar && bar->uiGift) bar->uiGift->watchChance = 1.0f;
  win->Show(true);
  win->SetData();
}

// Resolves the layout name and hands the shot over for rendering. In landscape "UIGoals" becomes
// "UIGoals_L", while "UIGameWin" keeps its name because it has no landscape copy.
bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  const std::string layout = shot.layout + (landscape && shot.landscapeCopy ? "_L" : "");
  auto prepare = [] {
    // Dialogs and game links are process-wide, so leftovers of the previous shot are removed
    // before the next one is built.
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    // Replaces the sound hook with one that does nothing, as the run is headless.
    UIGameLink::Current().playSound = [](const std::string&) {};
    // Static because Install receives only its address and the object has to outlive this lambda;
    // repeated calls reuse the same one.
    static ReadyVideo video;
    game::RewardedVideo::Install(&video);
  };
  return game_shots::RenderLayout(layout, landscape, outDir, shot.name, shot.frames, prepare, shot.open);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "goals-shots");
  // Both registrations come before any shot, as the open functions look up components such as
  // UIGoals and UIGameWin on the loaded layouts.
  RegisterGameUi();
  RegisterGoalsDialogs();
  InstallEnglish();

  const std::vector<Shot> shots = {
      {"goals", "UIGoals", true,
       [](engine::Node* d) {
         SampleGoals();
         d->GetComponent<UIGoals>()->Show(true);
       }},
      {"goals-star-flight", "UIGoals", true,
       [](engine::Node* d) {
         SampleGoals();
         auto* goals = d->GetComponent<UIGoals>();
         // The click below needs the item list, so the screen is shown first, and the size check
         // skips the click if fewer than two items exist.
         goals->Show(false);
         if (goals->items.size() > 1) goals->items[1]->OnBtnCompentClcik();
       },
       66},
      {"goals-guide", "UIGoalsGuide", true,
       [](engine::Node* d) { d->GetComponent<UIGoalsGuide>()->Show(true); }},
      {"win-gift-bar", "UIGameWin", false, [](engine::Node* d) { OpenWin(d, 0); }, 200},
      {"win-gift-box", "UIGameWin", false, [](engine::Node* d) { OpenWin(d, 1); }, 200},
  };
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // The default store is taken out before main returns, so it is not left to the destruction of
  // static objects.
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
