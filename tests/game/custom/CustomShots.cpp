// Renders the customisation screens headless, in portrait and landscape, to PNG files:
//
//   game_custom_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default: ./custom-shots)
//
// Each picture shows the dialog open over the table's backdrop, laid out at the
// reference resolution of its orientation.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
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
#include "game/custom/GameSetting.h"
#include "game/custom/Localization.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/UICustomDialogs.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIDialog.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;

using namespace UITesvo;

// One picture to take. `landscapeCopy` says that the layout has a variant ending in _L; without
// one, landscape uses the same layout. The language comes last with a default, so most entries can
// leave it out.
struct Shot {
  std::string name;
  std::string layout;  // without the _L suffix
  bool landscapeCopy;
  std::function<void(engine::Node*)> open;
  std::string language = "English";
};

// A node without a dialog component is passed over without an error.
void ShowDialog(engine::Node* n) {
  if (auto* d = n->GetComponent<UIDialog>()) d->Show(false);
}

// Opens the options dialog, then the nested picker at `path`.
std::function<void(engine::Node*)> OptionsWith(const char* path) {
  // Only the pointer is captured, so the path has to outlive the returned function; the string
  // literals used below do. The picker is looked up under the options node, and if it is not found
  // the options stay open alone.
  return [path](engine::Node* n) {
    ShowDialog(n);
    if (engine::Node* picker = n->Find(path)) ShowDialog(picker);
  };
}

bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  // "UIOption" becomes "UIOption_L" in landscape if the entry has a copy; in portrait the name
  // stays as it is.
  const std::string layout = shot.layout + (landscape && shot.landscapeCopy ? "_L" : "");
  // Refers to the caller's shot, so it may only be used while this function runs.
  auto prepare = [&shot] {
    // Dialogs opened by an earlier shot would otherwise still be counted as open.
    UIDialogHost::Instance().Clear();
    game::SpriteCache::Instance()->Init();
    game::Localization::Instance()->InitLanguage(shot.language);
    // Twelve wins unlock a theme that asks for ten, so the theme picture can show open themes. The
    // loop below enters the same number of won games in the statistics.
    game::DataStatistics::Instance()->dataSave.winTimes = 12;
    game::TotalStats* stats = game::TotalStats::Instance();
    for (int i = 0; i < 12; ++i) stats->SetGameStats(1, true, 900, 120, 240);
  };
  return game_shots::RenderLayout(layout, landscape, outDir, shot.name, 150, prepare, shot.open);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "custom-shots");
  // Has to come before the shots, whose layouts contain these dialogs.
  RegisterCustomDialogs();

  const std::vector<Shot> shots = {
      {"options", "UIOption", true, ShowDialog},
      {"options-language", "UIOption", true, OptionsWith("UISelectLanguage")},
      {"options-backdrop", "UIOption", true, OptionsWith("UIBackdrop")},
      {"options-card-back", "UIOption", true, OptionsWith("UICardBack")},
      {"options-card-face", "UIOption", true, OptionsWith("UICardFront")},
      {"theme", "UITheme", true, ShowDialog},
      // Longer translations, to check that the labels fit.
      {"options-german", "UIOption", true, ShowDialog, "German"},
      {"options-russian", "UIOption", true, ShowDialog, "Russian"},
      {"theme-russian", "UITheme", true, ShowDialog, "Russian"},
  };
  // The table is handed over with the command line, which can narrow the run to one shot or
  // orientation.
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // The default store is released here, before static objects are torn down at exit.
  engine::KeyValueStore::InstallDefault(nullptr);
  // A failed picture shows in the exit code, so a script can notice it.
  return ok ? 0 : 1;
}
