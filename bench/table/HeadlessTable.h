// Runs the game's "Main" scene frame by frame on the headless backend, the way the
// application's frame loop does, for benchmarks and screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Backend.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Controls.h"
#include "game/control/TableScene.h"
#include "game/core/Singleton.h"

namespace game::bench {

class HeadlessTable {
 public:
  // `prepare` runs on the fresh store and singletons, before the scene is built (settings
  // the table reads when it is made).
  HeadlessTable(int width, int height, bool capture, const std::function<void()>& prepare = {}) {
    engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
    // The layout components the table's views use (backdrop views, clips, effects).
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    engine::BackendOptions options;
    options.width = width;
    options.height = height;
    options.captureFrames = capture;
    backend_ = engine::CreateBackend("null", options);
    engine::Screen::SetSize({static_cast<float>(width), static_cast<float>(height)});
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    if (prepare) prepare();
    RegisterTableScenes();
    engine::SceneManager::Get().LoadScene("Main");
  }
  ~HeadlessTable() {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }

  void Resize(int width, int height) {
    engine::Screen::SetSize({static_cast<float>(width), static_cast<float>(height)});
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::WindowResized;
    e.size = {static_cast<float>(width), static_cast<float>(height)};
    Event(e);
  }

  void Event(const engine::InputEvent& e) {
    engine::Input::Record(e);
    input_.Process(e);
  }

  // One frame of 1/60 s: events, the behaviours' steps, drawing.
  void Frame() {
    auto& sm = engine::SceneManager::Get();
    engine::Time::BeginFrame(1.0 / 60);
    input_.FlushMotion();
    engine::Vec2 size = engine::Screen::Size();
    sm.BeginFrame(size);
    sm.RunStart();
    sm.RunFixedUpdate();
    sm.RunUpdate();
    sm.RunRoutines(1.0 / 60, 1.0 / 60);
    engine::Tweens::Update(1.0f / 60, 1.0f / 60);
    engine::Animator::StepAll(1.0f / 60, 1.0f / 60);
    engine::Animation::StepAll(1.0f / 60, 1.0f / 60);
    sm.RunAfterAnimation();
    sm.RunLateUpdate();
    sm.EndFrame();
    engine::Renderer& r = backend_->GetRenderer();
    r.BeginFrame(engine::Color::Hex(0x0b5d2a));
    sm.Draw(&r, size);
    r.EndFrame();
    engine::Input::BeginFrame();
    input_.BeginFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  TableBehaviour* Table() { return engine::SceneManager::Get().FindObjectOfType<TableBehaviour>(); }
  engine::Backend& backend() { return *backend_; }

 private:
  std::unique_ptr<engine::Backend> backend_;
  engine::InputSystem input_;
};

}  // namespace game::bench
