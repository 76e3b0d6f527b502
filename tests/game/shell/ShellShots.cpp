// Headless pictures of the main screen with its bars, in portrait or landscape:
//
//   game_shell_shots OUTPUT.png [portrait|landscape]
//   [table|menu|collapsed|win|wand|fetch|loadingads|adicon|adiconleft]
//
// The table is dealt, then the named state is set up and left to settle. "loadingads"
// shows the loading-ad overlay; "adicon" the self-promotion icon, with a sample app
// whose icon is one of the shipped backdrops ("adiconleft": for the left hand).
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/control/TableScene.h"
#include "game/custom/GameSetting.h"
#include "game/goals/UIMagicWandDialogs.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIShell.h"

namespace {

// One promoted app with a loaded icon and picture, as a parsed list leaves them.
void SampleSelfAd() {
  TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance();
  const std::string picture = std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/UI/BG/BG05.png";
  selfAd->selfAdIconList = {{"sample.png", picture, 1, "com.sample", true}};
  TesvoSDK::SelfAdUnitData app;
  app.id = "com.sample";
  app.url = "market://details?id=com.sample";
  app.assetsPortrait = {{"sample.png", picture, 1, true}};
  selfAd->selfAdUnitList = {app};
  selfAd->inited = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: game_shell_shots OUTPUT.png [portrait|landscape] "
                 "[table|menu|collapsed|win|wand|fetch|loadingads|adicon|adiconleft]\n");
    return 2;
  }
  const bool landscape = argc > 2 && std::string(argv[2]) == "landscape";
  const std::string state = argc > 3 ? argv[3] : "table";
  engine::log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());

  engine::BackendOptions options;
  options.width = landscape ? 1280 : 720;
  options.height = landscape ? 720 : 1280;
  options.captureFrames = true;
  std::unique_ptr<engine::Backend> backend = engine::CreateBackend("null", options);
  engine::Engine engine(*backend);
  game::RegisterShellScenes();
  // The way a player comes in: the loading scene prepares the texts and records first.
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(1.0 / 60);
  };
  run(360);
  UITesvo::UIControl* ui = UITesvo::UIControl::Instance;
  if (!ui) return 1;
  if (state == "menu") ui->ShowGameMenu();
  if (state == "collapsed") ui->bottom()->uiUpDownBtn->Click();
  if (state == "win") ui->ShowWinDialog();
  // "wand": the wand's glow over its card; "fetch": the fetch dialog.
  if (state == "wand") ui->bottom()->OnMagicWandBtn();
  if (state == "fetch") UITesvo::ShowDialog(ui->uiFetchMagicWand);
  if (state == "loadingads")
    if (TesvoSDK::UIDialog* overlay = game::InterstitalController::Instance()->uiLoadingAds.get())
      overlay->Show();
  if (state == "adicon" || state == "adiconleft") {
    if (state == "adiconleft") {
      game::GameSetting::Instance()->leftHanded = 1;
      ui->ChangeHandedLayout();
    }
    SampleSelfAd();
    ui->bottom()->ShowDevAdButton();
  }
  run(state == "win" ? 200 : 60);
  const bool ok = backend->GetRenderer().SaveScreenshot(argv[1]);
  engine::SceneManager::Get().Reset();
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
