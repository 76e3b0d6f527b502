#include "game/shell/ShellScenes.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/time/Idle.h"
#include "engine/ui/Graphic.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/control/TableScene.h"
#include "game/core/TimerManager.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/Localization.h"
#include "game/custom/SoundManager.h"
#include "game/custom/TexturePool.h"
#include "game/custom/ThemeManager.h"
#include "game/goals/ProgressionStartup.h"
#include "game/sdk/startup/AdInit.h"
#include "game/shell/GameWiring.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIRegistry.h"

namespace game {

void GameLoader::Awake() {
  engine::log::Info("loader: preparing the game");
}

// One manager per frame, so the loading picture keeps drawing between them.
void GameLoader::RunStep(int step) {
  switch (step) {
    case 0:
      TimerManager::Init();
      TesvoGame::AnalyticsManager::InitFirebase();
      if (TexturePool* pool = TexturePool::Instance()) pool->LoadAllTextures();
      break;
    case 1:
      SoundManager::Instance();
      // The texts of the main scene are filled from the table in the player's language.
      Localization::Instance();
      break;
    case 2:
      DataBackdrop::Instance();
      break;
    case 3:
      ThemeManager::Instance();
      break;
    case 4:
      // Experience, missions and the wand count; the network clock is not asked
      // (nothing leaves the machine), so the daily deals follow the local clock.
      ProgressionStartup::InitAtLoading();
      break;
    case 5:
      operation_ = engine::SceneManager::Get().LoadSceneAsync(kMainScene);
      if (operation_) operation_->allowSceneActivation = false;
      break;
    default:
      break;
  }
}

void GameLoader::Update() {
  // Frames keep coming through the switch: nothing here moves by itself.
  engine::Idle::RequestFrame();
  if (step_ < 6) {
    RunStep(step_++);
  } else if (operation_) {
    if (operation_->progress >= 0.9f) operation_->allowSceneActivation = true;
    if (operation_->isDone && !completeLogged_) {
      completeLogged_ = true;
      engine::log::Info("Load MainScene Complete!");
    }
  }
  engine::Node* bar = FieldNode("bar");
  if (auto* image = bar ? bar->GetComponent<engine::Image>() : nullptr) {
    float loaded = operation_ ? operation_->progress / 0.9f : 0.0f;
    image->SetFillAmount(std::clamp((step_ + 4 * loaded) / 10.0f, 0.0f, 1.0f));
  }
}

void BuildMainScene(engine::Scene& scene) {
  BuildTableScene(scene);
  engine::Node* root = scene.CreateNode("UIRoot");
  root->AddComponent<engine::Canvas>()->sortingOrder = 1;
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<UITesvo::UIControl>();
  // Wakes after the table and the screen are built, before the SDK starts up.
  root->AddComponent<GameWiring>();
  // The SDK comes up over the first frames; the game never waits for it.
  root->AddComponent<AdInit>()->uiRoot = root;
}

void RegisterShellScenes() {
  RegisterTableScenes();
  UITesvo::RegisterGameUi();
  auto& scenes = engine::SceneManager::Get();
  scenes.RegisterScene(kLoadingScene, [](engine::Scene&) {
    if (!engine::Layout::Instantiate("Prefabs/UILoading")) {
      engine::log::Error("loader: Prefabs/UILoading is missing; loading without a picture");
      engine::SceneManager::Get().ActiveScene().CreateNode("Loader")->AddComponent<GameLoader>();
    }
  });
  scenes.RegisterScene(kMainScene, BuildMainScene);
}

REGISTER_BEHAVIOUR(GameLoader);

}  // namespace game
