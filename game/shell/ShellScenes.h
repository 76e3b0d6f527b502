// The game's two scenes on top of the card table:
//   "Loading"    prepares the managers one step per frame, then loads "MainScene"
//                asynchronously and lets it in at 90 percent;
//   "MainScene"  the card table with the screen shell (bars and dialogs) over it.
//
// app/ starts the game with:
//   game::RegisterShellScenes();
//   engine::SceneManager::Get().LoadScene(game::kLoadingScene);
#pragma once

#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace game {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMainScene = "MainScene";

// Registers "Loading" and "MainScene" (and the table's own "Main").
void RegisterShellScenes();
// Builds the table and the interface canvas into `scene` (what "MainScene" does).
void BuildMainScene(engine::Scene& scene);

// The loading scene's routine ("GameLoader" in layouts). Layout field: "bar" (child
// path of a filled Image showing the progress, optional).
class GameLoader : public engine::Behaviour {
 public:
  // Steps done so far (0..6), then the scene load.
  int StepsDone() const { return step_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void RunStep(int step);
  int step_ = 0;
  std::shared_ptr<engine::AsyncOperation> operation_;
  bool completeLogged_ = false;
};

}  // namespace game
