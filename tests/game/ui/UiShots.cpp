// Renders every game dialog headless, in portrait and landscape, to PNG files:
//
//   game_ui_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default: ./ui-shots, every shot)
//
// Each picture shows the dialog open over the table's backdrop with sample figures,
// laid out at the reference resolution of its orientation.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIRegistry.h"
#include "game/ui/UIStatistics.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;
using game_shots::InstallEnglish;

using namespace UITesvo;

// English texts straight from the localisation table.
void SampleStatistics() {
  // Clearing first keeps the picture the same whatever totals were stored before. The calls
  // passing false record zeros for the other figures.
  game::TotalStats* stats = game::TotalStats::Instance();
  stats->ResetData();
  stats->SetGameStats(1, true, 1260, 112, 214);
  stats->SetGameStats(1, false, 0, 0, 0);
  stats->SetGameStats(1, true, 980, 131, 305);
  stats->SetGameStats(3, true, 1475, 98, 187);
  stats->SetGameStats(3, true, 1120, 140, 402);
  stats->SetGameStats(3, false, 0, 0, 0);
}

// One picture to take: `open` receives the root node of the instantiated layout and brings the
// dialog into the state to be drawn.
struct Shot {
  std::string name;
  std::string layout;  // without the _L suffix
  bool landscapeCopy;  // a separate landscape layout exists
  std::function<void(engine::Node*)> open;
};

bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  // In landscape UIGameTipBox becomes UIGameTipBox_L, while UIGameWin, which has no separate copy,
  // keeps its name and is only laid out at the other orientation.
  const std::string layout = shot.layout + (landscape && shot.landscapeCopy ? "_L" : "");
  // Drops the dialogs and link callbacks of the previous shot, so that a gameInit installed by one
  // shot does not carry over into the next. The silent playSound is set after Reset, because Reset
  // would discard it.
  auto prepare = [] {
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    UIGameLink::Current().playSound = [](const std::string&) {};
  };
  return game_shots::RenderLayout(layout, landscape, outDir, shot.name, 150, prepare, shot.open);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "ui-shots");
  // Comes before any layout is built, since the open functions fetch these behaviours from the
  // instantiated nodes.
  RegisterGameUi();
  InstallEnglish();

  const std::vector<Shot> shots = {
      {"game-menu", "UIGameTipBox", true,
       [](engine::Node* d) {
         // This is the only difference between the two menu shots: here gameInit is installed and
         // answers false, while the next shot leaves it as Reset left it.
         UIGameLink::Current().gameInit = [] { return false; };
         d->GetComponent<UIGameTipBox>()->Show(true);
       }},
      {"game-menu-before-first-game", "UIGameTipBox", true,
       [](engine::Node* d) { d->GetComponent<UIGameTipBox>()->Show(true); }},
      {"statistics", "UIStatistics", true,
       [](engine::Node* d) {
         // The totals are filled in before Show, so the dialog finds them when it opens.
         SampleStatistics();
         d->GetComponent<UIStatistics>()->Show(true);
       }},
      {"win", "UIGameWin", false,
       [](engine::Node* d) {
         // The figures go straight into the shared Stats object, with no game played; they must be
         // there before SetData is called.
         game::Stats* s = game::Stats::Instance();
         s->score = 645;
         s->moves = 104;
         s->timeElapse = 252;
         auto* win = d->GetComponent<UIGameWin>();
         win->Show(true);
         win->SetData();
       }},
      {"alert", "UIAlert", false,
       [](engine::Node* d) {
         auto* alert = d->GetComponent<UIAlert>();
         // The two alert shots differ in their text and in the last argument, false here and true
         // for the one with a cancel button. The callback does nothing because nobody presses a
         // button.
         alert->Init(
             "Are you sure you want to reset statistics?", [] {}, false);
         alert->Show(true);
       }},
      {"alert-with-cancel", "UIAlert", false,
       [](engine::Node* d) {
         auto* alert = d->GetComponent<UIAlert>();
         alert->Init(
             "are you sure you want to quit?", [] {}, true);
         alert->Show(true);
       }},
      {"message-box", "UIMessageBox", false,
       [](engine::Node* d) {
         // The text is looked up in the localisation table, so InstallEnglish has to have run by
         // now.
         d->GetComponent<UIMessageBox>()->Show(
             true, TesvoGameTheme::Utils::GetLocalizationValue_2("you are running an unfinished game."),
             nullptr);
       }},
      {"message-box-ny", "UIMessageBoxNY", false,
       [](engine::Node* d) {
         d->GetComponent<UIMessageBoxNY>()->Show(
             true, TesvoGameTheme::Utils::GetLocalizationValue_2("are you sure you want to quit?"), nullptr);
       }},
      {"message-box-yn", "UIMessageBoxYN", false,
       [](engine::Node* d) {
         // The YN layout carries the same UIMessageBoxNY behaviour as the NY one, so that is the
         // type to ask for.
         d->GetComponent<UIMessageBoxNY>()->Show(
             true, TesvoGameTheme::Utils::GetLocalizationValue_2("new daily challenge is ready."), nullptr);
       }},
  };
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // Uninstalls the default store before main returns, once no shot needs it any more.
  engine::KeyValueStore::InstallDefault(nullptr);
  // A failed shot turns into a non-zero exit code, so a script can notice it.
  return ok ? 0 : 1;
}
