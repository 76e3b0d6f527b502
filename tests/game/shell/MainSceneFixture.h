// The real main scene, loaded the way the game loads it and driven through the test
// host's pointer, key and resize events, so a test plays as a player does.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/TableScene.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/table/CardPiles.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIGameLink.h"

namespace UITesvo::testing {

class MainSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>(Options());
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    game::RegisterShellScenes();
  }
  void TearDown() override {
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    host.reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
  }
  virtual engine::TestHostOptions Options() const { return {}; }

  // The loading scene, then the main scene dealt and at rest.
  void OpenGame() {
    engine::SceneManager::Get().LoadScene(game::kLoadingScene);
    ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 240));
    ui = UIControl::Instance;
    table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(host->RunUntil([&] { return Control().currentRound && !Control().Busy(); }, 600)) << "dealt";
    ASSERT_TRUE(host->RunUntil([&] { return ui->bottom()->Expanded(); }));
  }
  game::GameControl& Control() { return table->control(); }
  UIBottom* Bar() { return ui->bottom(); }

  bool Settled(const UIDialog* d) {
    return host->RunUntil([d] { return d->state() == UIDialog::ReadyState::IDLE; }, 120);
  }
  // Closed and at rest (a menu entry closes its menu a moment after the tap).
  bool Closed(const UIDialog* d) {
    return host->RunUntil([d] { return !d->IsShow() && d->state() == UIDialog::ReadyState::IDLE; }, 120);
  }
  // Taps a button where the player sees it; false when it is missing or covered.
  bool Tap(const engine::Button* button) {
    if (!button || !host->TapNode(button->node())) return false;
    host->Frame(2);
    return true;
  }
  bool Tap(const engine::Toggle* toggle) {
    if (!toggle || !host->TapNode(toggle->node())) return false;
    host->Frame(2);
    return true;
  }
  void TapStock() {
    host->Tap(host->ScreenOfWorld(Control().table().cardDeck()->GetPosition()));
    host->Frame(30);
  }
  // The game menu's "New Game", as the player reaches it.
  void NewGameFromMenu() {
    ASSERT_TRUE(Tap(Bar()->uiGameBtn));
    ASSERT_TRUE(Settled(Bar()->uiGameTipBox));
    ASSERT_TRUE(Tap(Bar()->uiGameTipBox->uiNewGameBtn));
    ASSERT_TRUE(host->RunUntil([&] { return Control().currentRound && !Control().Busy(); }, 600));
    ASSERT_TRUE(Closed(Bar()->uiGameTipBox));
  }

  std::unique_ptr<engine::TestHost> host;
  UIControl* ui = nullptr;
  game::TableBehaviour* table = nullptr;
};

}  // namespace UITesvo::testing
