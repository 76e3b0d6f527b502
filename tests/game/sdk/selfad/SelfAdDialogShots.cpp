// Renders the self-promotion dialogs headless, in portrait and landscape, to PNG files
// (a shipped backdrop stands in for a downloaded picture):
//
//   selfad_dialog_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default ./selfad-shots)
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
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;
using game_shots::InstallEnglish;

// One picture to take: the name of its output, the layout to build and the call that brings the
// built dialog into the state to be drawn.
struct Shot {
  std::string name;
  std::string layout;
  std::function<void(engine::Node*)> open;
  // False for layouts used unchanged in both orientations; then Render adds no suffix.
  bool hasLandscapeCopy = true;
};

TesvoSDK::SelfAdUnitDetail Picture() {
  return {"p1.png", "market://details?id=com.a",
          std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/Background/bg03.png"};
}

// Picks the layout by orientation: "UIAdQuit" becomes "UIAdQuit_L" in landscape, while
// "UIQuitWindow" keeps its name because it has no landscape copy. The output keeps shot.name in
// both cases, and the landscape flag is passed along separately.
bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  return game_shots::RenderLayout(
      shot.layout + (landscape && shot.hasLandscapeCopy ? "_L" : ""), landscape, outDir, shot.name, 60, [] {},
      shot.open);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "selfad-shots");
  // Both registrations come before rendering, because the open callbacks look up these component
  // types on the built layout and use the result directly.
  UITesvo::RegisterGameUi();
  TesvoSDK::RegisterSelfAdDialogs();
  InstallEnglish();

  const std::vector<Shot> shots = {
      {"ads-window", "UIAdsWindow",
       [](engine::Node* d) {
         auto* w = d->GetComponent<TesvoSDK::SelfAdInterstitial>();
         w->SetAd(Picture());
         w->ShowAdInterstitial();
       }},
      {"ad-quit", "UIAdQuit",
       [](engine::Node* d) {
         auto* q = d->GetComponent<TesvoSDK::SelfAdQuitDialog>();
         q->SetAd(Picture());
         q->ShowQuitDialog();
       }},
      {"quit-window", "UIQuitWindow",
       [](engine::Node* d) { d->GetComponent<TesvoSDK::UIQuitWindow>()->Show(); }, false},
      {"tip-quit", "UITipQuit", [](engine::Node* d) { d->GetComponent<UITesvo::UITipQuit>()->Show(true); },
       false},
      {"icon", "UIAdIconNewGame",
       [](engine::Node* d) {
         // The icon name and the picture address are separate fields; here the address points at a
         // shipped file, so nothing has to be downloaded.
         TesvoSDK::SelfAdIconData icon;
         icon.icon = "i1.png";
         icon.iconUrl = std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/Background/bg05.png";
         d->GetComponent<UITesvo::UIAdIconNewGame>()->SetData(icon);
       },
       false},
  };
  // Goes through the list with the command-line choice of shot and orientation; its result decides
  // the exit code, 0 for success and 1 otherwise.
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // Takes the default store out again after the last shot, when no dialog is left to be drawn.
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
