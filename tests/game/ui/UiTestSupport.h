// Shared set-up of the interface tests: a headless host, an empty in-memory store,
// fresh managers and buses, the interface's behaviours registered, and a game link
// whose table controller is a small fake the test steers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIRegistry.h"

namespace UITesvo::testing {

// The table controller as the dialogs see it, plus a record of what they asked.
struct FakeGame {
  bool gameInit = false;
  bool isWin = false;
  int gameType = 0;
  engine::DateTime date{2026, 3, 7, 10, 0, 0};
  std::vector<std::string> calls;
  std::vector<std::string> sounds;
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    RegisterGameUi();
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    UIGameLink& link = UIGameLink::Current();
    link.gameInit = [this] { return game.gameInit; };
    link.isWin = [this] { return game.isWin; };
    link.gameType = [this] { return game.gameType; };
    link.gameDateTime = [this] { return game.date; };
    link.startNewGame = [this](const std::string& reason, bool ad) {
      game.calls.push_back("new:" + reason + (ad ? "+ad" : ""));
    };
    link.startRandomGame = [this] { game.calls.push_back("random"); };
    link.restartGame = [this] { game.calls.push_back("restart"); };
    link.setEmptyHistory = [this] { game.calls.push_back("emptyHistory"); };
    link.cancelNotification = [this](int id) { game.calls.push_back("cancel:" + std::to_string(id)); };
    link.playSound = [this](const std::string& name) { game.sounds.push_back(name); };
  }
  void TearDown() override {
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    host.reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // A layout under the host's canvas, and its behaviour of type T.
  template <class T>
  T* Load(const std::string& layout) {
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, host->Canvas());
    EXPECT_NE(n, nullptr) << layout;
    T* t = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << layout;
    host->Frame();
    return t;
  }
  // Runs frames until the dialog's machine rests; false if it never did.
  bool Settle(const UIDialog* d, int maxFrames = 120) {
    return host->RunUntil([d] { return d->state() == UIDialog::ReadyState::IDLE; }, maxFrames);
  }
  static bool Has(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
  }

  std::unique_ptr<engine::TestHost> host;
  FakeGame game;
};

}  // namespace UITesvo::testing
