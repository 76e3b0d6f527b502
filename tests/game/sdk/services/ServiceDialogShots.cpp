// Renders the SDK's rate and consent dialogs headless, in portrait and landscape, to
// PNG files:
//
//   sdk_service_dialog_shots [OUTPUT_DIR [SHOT [portrait|landscape]]]   (default ./sdk-shots)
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
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/ShotSupport.h"

namespace {

using game_shots::BuildCanvas;
using game_shots::InstallEnglish;

// One picture to take: name labels the output, layout is the portrait layout's name, and open
// brings the dialog on the given node into the state to be drawn.
struct Shot {
  std::string name;
  std::string layout;
  std::function<void(engine::Node*)> open;
};

// Landscape layouts carry the suffix _L, so UIRateBox becomes UIRateBox_L when landscape is true;
// the shot's own name stays the same.
bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  return game_shots::RenderLayout(
      shot.layout + (landscape ? "_L" : ""), landscape, outDir, shot.name, 60, [] {}, shot.open);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = game_shots::StartShots(argc, argv, "sdk-shots");
  UITesvo::RegisterGameUi();
  TesvoSDK::RegisterSdkServiceDialogs();
  InstallEnglish();

  // The lambdas use the result of GetComponent directly, so the node of each layout, portrait and
  // landscape, must carry the component named here.
  const std::vector<Shot> shots = {
      {"rate-box", "UIRateBox", [](engine::Node* d) { d->GetComponent<TesvoSDK::UIRateBox>()->Show(); }},
      {"tip-rate", "UITipRate", [](engine::Node* d) { d->GetComponent<TesvoSDK::UITipRate>()->Show(); }},
      {"rate-tip-box", "UIRateTipBox",
       [](engine::Node* d) { d->GetComponent<UITesvo::UIRateTipBox>()->Show(true); }},
      {"consent", "UIGDPRConfirmDialog",
       [](engine::Node* d) { d->GetComponent<TesvoSDK::UIGDPRConfirmDialog>()->Show(); }},
  };
  // The combined result becomes the exit code, 0 when ok holds and 1 otherwise, so a calling
  // script can tell.
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  // The default store is taken down inside main, before static objects are destroyed.
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
