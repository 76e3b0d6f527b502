// The composition root: the real main scene comes up with every connection made, and
// refuses to come up when one is missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/goals/UIGoals.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/SelfAdWrapper.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/shell/GameWiring.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIShell.h"

namespace game::testing {
namespace {

// Everything the wiring touches is process-wide: the default store, the singletons, the message
// bus and the dialog host. The fixture resets each of them before and after a test, so no
// connection made by one test can satisfy the next.
class WiringTest : public ::testing::Test {
 protected:
  // The in-memory store becomes the default before the host is created, so nothing read or saved
  // from then on comes from the device.
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    UITesvo::UIDialogHost::Instance().Clear();
    RegisterShellScenes();
  }
  // The host is destroyed while the store, the singletons and the bus are still in place, and the
  // store is removed last. The slot test also calls this between its cases, so it has to leave a
  // state that SetUp can start from again.
  void TearDown() override {
    UITesvo::UIDialogHost::Instance().Clear();
    host.reset();
    GameWiring::Disconnect();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  std::unique_ptr<engine::TestHost> host;
};

TEST_F(WiringTest, TheMainSceneComesUpWithEverySlotConnected) {
  engine::SceneManager::Get().LoadScene(kLoadingScene);
  ASSERT_TRUE(
      host->RunUntil([] { return engine::SceneManager::Get().ActiveScene().Name() == kMainScene; }, 120));
  host->Frame();
  EXPECT_EQ(GameWiring::Unconnected(), std::vector<std::string>{});
}

// Each table has its own defaults: an empty slot, and one put back to its default, are
// both reported by name, and the scene does not finish loading.
TEST_F(WiringTest, ASlotLeftUnconnectedStopsTheMainSceneByName) {
  // Without the refusal no case below could throw, so the test stops here instead of failing once
  // per slot.
  ASSERT_TRUE(GameWiring::kRefuseUnconnected) << "test builds check their wiring";
  const struct {
    const char* slot;
    std::function<void()> cut;
  } cases[] = {
      {"UIGameLink.hideCards", [] { UITesvo::UIGameLink::Current().hideCards = nullptr; }},
      {"UIGameLink.showThemeTip",
       [] { UITesvo::UIGameLink::Current().showThemeTip = UITesvo::UIGameLink::Defaults().showThemeTip; }},
      {"GameSdkLink.breakPoint", [] { GameControl::sdkLink.breakPoint = nullptr; }},
      {"GameControl.onWin", [] { GameControl::gameControl->onWin = nullptr; }},
      {"UIGoals_L.showDaily", [] { UITesvo::UIControl::Instance->uIGoals[1]->showDaily = nullptr; }},
      {"AdSdkHooks.openUrl",
       [] { TesvoSDK::AdSdk::Instance()->hooks.openUrl = TesvoSDK::AdSdk::DefaultHooks().openUrl; }},
      {"SelfAdHooks.openAdsWindow", [] { TesvoSDK::SelfAdHooks::Current().openAdsWindow = nullptr; }},
      {"SelfAdExitHooks.quitApplication",
       [] {
         TesvoSDK::SelfAdExitHooks::Current().quitApplication =
             TesvoSDK::SelfAdExitHooks::Defaults().quitApplication;
       }},
  };
  // A fresh fixture per case keeps an earlier cut from being reported too; the check below expects
  // exactly one name.
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    // This replaces the builder that SetUp registered for the main scene. The cut waits in
    // afterConnect because a slot emptied earlier would be filled again by the connecting. The
    // lambda holds c by reference, so it may only run within this pass.
    engine::SceneManager::Get().RegisterScene(kMainScene, [&c](engine::Scene& scene) {
      BuildMainScene(scene);
      scene.FindObjectOfType<GameWiring>(true)->afterConnect = c.cut;
    });
    try {
      engine::SceneManager::Get().LoadScene(kMainScene);
      ADD_FAILURE() << "the main scene loaded without " << c.slot;
    } catch (const UnconnectedSlots& e) {
      EXPECT_EQ(e.slots(), std::vector<std::string>{c.slot});
      EXPECT_NE(std::string(e.what()).find(c.slot), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace game::testing
