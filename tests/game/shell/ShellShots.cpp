// Headless pictures of the main screen with its bars, in portrait or landscape:
//
//   game_shell_shots OUTPUT.png [portrait|landscape] [table|menu|collapsed|win]
//
// The table is dealt, then the named state is set up and left to settle.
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
#include "game/goals/UIMagicWandDialogs.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIShell.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: game_shell_shots OUTPUT.png [portrait|landscape] [table|menu|collapsed|win]\n");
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
  run(state == "win" ? 200 : 60);
  const bool ok = backend->GetRenderer().SaveScreenshot(argv[1]);
  engine::SceneManager::Get().Reset();
  engine::KeyValueStore::InstallDefault(nullptr);
  return ok ? 0 : 1;
}
