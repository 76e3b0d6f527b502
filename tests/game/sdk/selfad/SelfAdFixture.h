// Shared ground of the self-promotion tests: a headless engine, an in-memory store, a
// temporary data folder for the download cache, and a "remote" folder reached through
// file:// addresses holding the list's pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/services/InstalledApps.h"
#include "engine/platform/services/StoreLinks.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/sdk/ads/SelfAdWrapper.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace selfadtest {

// Each test gets a fresh fixture object, but the engine and game state it touches is global, so
// SetUp installs that state and TearDown takes it all down again.
class SelfAdTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    // The process id keeps test processes running at the same time apart, and the counter does so
    // for tests within one process, as in selfad-4711-0 and then selfad-4711-1.
    root_ = std::filesystem::temp_directory_path() /
            ("selfad-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "remote" / "icon");
    std::filesystem::create_directories(root_ / "remote" / "pic");
    engine::platform::SetDataFolder((root_ / "data").string());
    TesvoSDK::ServiceSettings::ResetForTesting();
    TesvoSDK::SelfAdSettings::Set({});
    TesvoSDK::TesvoUtils::allInstalledPackages.clear();
    engine::platform::services::InstalledApps::Install(&installed_);
    engine::platform::services::StoreLinks::Install(&links_);
    host_ = std::make_unique<engine::TestHost>();
  }
  void TearDown() override {
    // Requests are cancelled first, so none can finish into a host or singleton that the next
    // lines destroy.
    engine::net::WebRequests::CancelAll();
    host_.reset();
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    TesvoSDK::PubSub::ResetForTesting();
    Messenger::Bus().Clear();
    TesvoSDK::SelfAdHooks::Reset();
    TesvoSDK::ServiceSettings::ResetForTesting();
    TesvoSDK::TesvoUtils::allInstalledPackages.clear();
    // The services hold plain pointers to members of this fixture, so they are detached before the
    // object goes away.
    engine::platform::services::InstalledApps::Install(nullptr);
    engine::platform::services::StoreLinks::Install(nullptr);
    engine::platform::SetDataFolder("");
    // Comes last, after the data folder setting has been cleared and the users of these files are
    // gone.
    std::filesystem::remove_all(root_);
  }

  // A real picture under remote/<folder>/<name> (copied from the shipped assets).
  void PutPicture(const std::string& folder, const std::string& name) {
    std::filesystem::copy_file(std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/Background/bg01.png",
                               root_ / "remote" / folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Ends in a slash so that a file name can be appended directly.
  std::string Folder(const std::string& folder) const {
    return "file://" + (root_ / "remote" / folder).string() + "/";
  }
  // Starts SelfAd on a list text whose pictures live in the remote folders.
  TesvoSDK::SelfAd* Start(const std::string& list) {
    TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance();
    // The addresses are set before ParseList, so that pictures named in the list are looked for in
    // this test's folders.
    selfAd->mIconUrl = Folder("icon");
    selfAd->mPicUrl = Folder("pic");
    selfAd->ParseList(list);
    return selfAd;
  }
  // Advances frames until the condition holds or the limit is reached. The condition is checked
  // before each frame and once more at the end, so a result from the last frame still counts.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      host_->Frame();
      // Frames alone may pass faster than work on other threads; the pause gives that work real
      // time, at least 0.4 seconds over the full 2000 frames.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  void PumpIdle() {
    PumpUntil([] {
      // All three must hold: a started download may have left taskList already, and a request can
      // be pending outside the downloader.
      const auto* d = TesvoSDK::AssetDownloader::Instance();
      return d->taskList.empty() && !d->isRunning && engine::net::WebRequests::Pending() == 0;
    });
    // A few more frames let callbacks that follow the last download run before the test looks at
    // the result.
    for (int i = 0; i < 5; ++i) host_->Frame();
  }

  std::filesystem::path root_;
  std::unique_ptr<engine::TestHost> host_;
  engine::platform::services::ScriptedInstalledApps installed_;
  engine::platform::services::RecordingStoreLinks links_;
  // Static, so that it keeps counting across fixture objects and no two tests in a process share a
  // folder.
  static inline int counter_ = 0;
};

}  // namespace selfadtest
