// Shared set-up of the customisation tests: a headless engine with its injected clock,
// a store in memory, fresh singletons and bus, a scratch data folder, and the
// repository's assets (or a scratch assets folder a test fills itself).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"

namespace game::testing {

class CustomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    ResetWorld();
    host_ = std::make_unique<engine::TestHost>();
    scratch_ = std::filesystem::temp_directory_path() /
               ("solitaire-custom-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "data");
    engine::platform::SetDataFolder((scratch_ / "data").string());
  }
  void TearDown() override {
    host_.reset();
    ResetWorld();
    engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
    engine::platform::SetDataFolder("");
    engine::KeyValueStore::InstallDefault(nullptr);
    std::filesystem::remove_all(scratch_);
  }
  static void ResetWorld() {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
  }

  engine::TestHost& Host() { return *host_; }
  std::string DataDir() const { return (scratch_ / "data").string(); }
  std::filesystem::path Scratch() const { return scratch_; }

  // A scratch assets folder as the resource root; files are added with AddAsset.
  void UseScratchAssets() { engine::Resources::SetRoot((scratch_ / "assets").string()); }
  void AddAsset(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path file = scratch_ / "assets" / relative;
    std::filesystem::create_directories(file.parent_path());
    engine::platform::WriteFile(file.string(), bytes);
  }
  // A real PNG picture from the repository's assets.
  static std::string SomePng() {
    return engine::platform::ReadFile(std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/Background/bg01.png")
        .value_or("");
  }

  // Counts broadcasts of an argument-less event.
  struct Counter {
    int count = 0;
  };
  std::shared_ptr<Counter> Count(const char* event) {
    auto counter = std::make_shared<Counter>();
    Messenger::AddListener(event, [counter] { ++counter->count; });
    return counter;
  }

 private:
  std::unique_ptr<engine::TestHost> host_;
  std::filesystem::path scratch_;
};

}  // namespace game::testing
