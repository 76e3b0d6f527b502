// What the headless screenshot programs of the dialogs share: their start-up, English
// texts straight from the localisation table, a canvas over the first backdrop in either
// orientation, and the loop that renders every shot in both orientations, one process
// per picture.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/core/Singleton.h"
#include "game/core/Utils.h"

namespace game_shots {

// The start every shots program makes: the output folder (argv[1], else `defaultDir`),
// quiet logs, the source tree's assets, a store in memory and the engine's components.
// Returns the output folder.
inline std::string StartShots(int argc, char** argv, const char* defaultDir) {
  const std::string outDir = argc > 1 ? argv[1] : defaultDir;
  std::filesystem::create_directories(outDir);
  engine::log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  return outDir;
}

inline void InstallEnglish() {
  const auto path = engine::Resources::Resolve("Localization/Localization");
  const auto text = path ? engine::platform::ReadFile(*path) : std::nullopt;
  if (!text) return;
  static nlohmann::json table;
  table = nlohmann::json::parse(*text, nullptr, false);
  core::CommonUtils::SetLocalizationLookup([](const std::string& key) -> std::string {
    if (!table.is_object() || !table["texts"].contains(key)) return "";
    const auto& row = table["texts"][key];
    return row.contains("English") ? row["English"].get<std::string>() : "";
  });
}

inline engine::Node* BuildCanvas(bool landscape) {
  engine::Node* canvas = engine::Node::Create("Canvas");
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = landscape ? engine::Vec2{1280, 720} : engine::Vec2{720, 1280};
  scaler->matchWidthOrHeight = landscape ? 1.0f : 0.0f;
  canvas->AddComponent<engine::Canvas>();
  engine::Node* bg = canvas->CreateChild("Backdrop");
  bg->SetAnchors({0, 0}, {1, 1});
  auto* image = bg->AddComponent<engine::Image>();
  image->SetSpriteByName("Textures/UI/BG/BG01");
  image->preserveAspect = false;
  return canvas;
}

// One picture: a headless canvas of the orientation's size over the first backdrop, the
// layout "Prefabs/<layout>" on it, `open(dialog)` after its first frame, then `frames`
// frames, written to <outDir>/<name>-portrait.png or -landscape.png. `prepare()` runs once
// the engine exists and before the layout is made (sample records, game hooks).
template <class Prepare, class Open>
bool RenderLayout(const std::string& layout, bool landscape, const std::string& outDir,
                  const std::string& name, int frames, Prepare prepare, Open open) {
  engine::BackendOptions options;
  options.width = landscape ? 1280 : 720;
  options.height = landscape ? 720 : 1280;
  options.captureFrames = true;
  // The backend lives to the end of the process: the text layer caches fonts by renderer
  // address, so no later renderer may reuse a freed one's address.
  static std::vector<std::unique_ptr<engine::Backend>> backends;
  backends.push_back(engine::CreateBackend("null", options));
  engine::Backend* backend = backends.back().get();
  if (!backend) return false;
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  // Textures belong to the renderer that loaded them: every new backend starts afresh.
  engine::Resources::ClearCache();
  engine::Engine engine(*backend);
  prepare();
  engine::Node* canvas = BuildCanvas(landscape);
  engine::Node* dialog = engine::Layout::Instantiate("Prefabs/" + layout, canvas);
  if (!dialog) return false;
  engine.RunFrame(1.0 / 60);
  open(dialog);
  for (int i = 0; i < frames; ++i) engine.RunFrame(1.0 / 60);
  const std::string file = outDir + "/" + name + (landscape ? "-landscape" : "-portrait") + ".png";
  const bool ok = backend->GetRenderer().SaveScreenshot(file);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  engine::SceneManager::Get().Reset();
  return ok;
}

// One picture per process: the text layer keeps per-renderer state for the whole process,
// so every backend gets a fresh one. With a shot name and an orientation given
// (argv[2], argv[3]) this run renders just that picture; otherwise it starts itself once
// per shot (only argv[2]'s when given) and orientation. `render(shot, landscape, outDir)`.
template <class Shot, class Render>
bool RunEachShot(int argc, char** argv, const std::string& outDir, const std::vector<Shot>& shots,
                 Render render) {
  bool ok = true;
  if (argc > 3) {
    for (const Shot& shot : shots)
      if (shot.name == argv[2]) ok = render(shot, std::string(argv[3]) == "landscape", outDir);
    return ok;
  }
  const std::string only = argc > 2 ? argv[2] : "";
  for (const Shot& shot : shots) {
    if (!only.empty() && shot.name != only) continue;
    for (const char* orientation : {"portrait", "landscape"}) {
      const std::string command =
          "'" + std::string(argv[0]) + "' '" + outDir + "' '" + shot.name + "' " + orientation;
      ok = std::system(command.c_str()) == 0 && ok;
    }
  }
  return ok;
}

}  // namespace game_shots
