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

struct Shot {
  std::string name;
  std::string layout;
  std::function<void(engine::Node*)> open;
};

bool Render(const Shot& shot, bool landscape, const std::string& outDir) {
  engine::BackendOptions options;
  options.width = landscape ? 1280 : 720;
  options.height = landscape ? 720 : 1280;
  options.captureFrames = true;
  std::unique_ptr<engine::Backend> backend = engine::CreateBackend("null", options);
  if (!backend) return false;
  engine::Engine engine(*backend);
  engine::Node* canvas = BuildCanvas(landscape);
  engine::Node* dialog =
      engine::Layout::Instantiate("Prefabs/" + shot.layout + (landscape ? "_L" : ""), canvas);
  if (!dialog) return false;
  engine.RunFrame(1.0 / 60);
  shot.open(dialog);
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);
  const std::string file = outDir + "/" + shot.name + (landscape ? "-landscape" : "-portrait") + ".png";
  const bool ok = backend->GetRenderer().SaveScreenshot(file);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outDir = argc > 1 ? argv[1] : "sdk-shots";
  std::filesystem::create_directories(outDir);
  engine::log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  UITesvo::RegisterGameUi();
  TesvoSDK::RegisterSdkServiceDialogs();
  InstallEnglish();

  const std::vector<Shot> shots = {
      {"rate-box", "UIRateBox", [](engine::Node* d) { d->GetComponent<TesvoSDK::UIRateBox>()->Show(); }},
      {"tip-rate", "UITipRate", [](engine::Node* d) { d->GetComponent<TesvoSDK::UITipRate>()->Show(); }},
      {"rate-tip-box", "UIRateTipBox",
       [](engine::Node* d) { d->GetComponent<UITesvo::UIRateTipBox>()->Show(true); }},
      {"consent", "UIGDPRConfirmDialog",
       [](engine::Node* d) { d->GetComponent<TesvoSDK::UIGDPRConfirmDialog>()->Show(); }},
  };
  const bool ok = game_shots::RunEachShot(argc, argv, outDir, shots, Render);
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
