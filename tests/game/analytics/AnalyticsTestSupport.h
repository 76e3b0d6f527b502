// A headless host with its own store, recording analytics stand-ins and scripted
// player facts, for the analytics tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/platform/analytics/DesktopAnalytics.h"
#include "engine/platform/analytics/LocalNotifications.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/GameFacts.h"
#include "game/analytics/TAEvent.h"
#include "game/core/Singleton.h"
#include "game/goals/GoalsAnalytics.h"

namespace TesvoGame::testing {

// Sets up the process-wide state that analytics reads (store, singletons, services, player facts)
// and puts it back afterwards. Both steps can be repeated within one test, which imitates a new
// launch.
class AnalyticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    TAEvent::ResetForTesting();
    FirebaseManager::firebaseIsReady = false;
    // The services are handed over as pointers to members of this fixture, so they must be
    // uninstalled before the fixture goes away.
    scoped = std::make_unique<engine::analytics::ScopedServices>(
        engine::analytics::Services{&product, &ga, &app, &attribution});
    engine::analytics::LocalNotifications::Install(&notifications);
    GameFacts& f = GameFacts::Current();
    // The facts read the members on each call, so a test changes the player's state just by
    // assigning to them.
    f.playDay = [this] { return playDay; };
    f.playCount = [this] { return playCount; };
    f.totalWon = [this] { return totalWon; };
    f.lastRoundId = [this] { return lastRoundId; };
  }
  void TearDown() override {
    // The host goes first, while the services, facts and store are still installed, so anything
    // its nodes do on destruction still finds them.
    host.reset();
    core::ResetSingletonsForTesting();
    scoped.reset();
    engine::analytics::LocalNotifications::Install(nullptr);
    // Removes what AnalyticsManager::StartUp connected, so that goals events in a later test do
    // not reach this one's objects.
    game::GoalsAnalytics::Install(nullptr);
    GameFacts::Reset();
    TAEvent::ResetForTesting();
    TAEvent::defaultDomain.clear();
    FirebaseManager::firebaseIsReady = false;
    engine::log::SetObserver(nullptr);
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // Names the product service tracked, oldest first.
  std::vector<std::string> Tracked() const { return product.Names("track"); }
  // Events the app-analytics service logged.
  std::vector<std::string> AppEvents() const { return app.Names("event"); }
  // Valid only between SetUp and TearDown, which installs and removes the in-memory store.
  static engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }

  std::unique_ptr<engine::TestHost> host;
  engine::analytics::DesktopProductAnalytics product;
  engine::analytics::DesktopGameAnalytics ga;
  engine::analytics::DesktopAppAnalytics app;
  engine::analytics::DesktopAttribution attribution;
  engine::analytics::DesktopNotifications notifications;
  std::unique_ptr<engine::analytics::ScopedServices> scoped;
  int playDay = 1;
  int playCount = 0;
  int totalWon = 0;
  // -1 stands for no round played yet; level names fall back to this number when no deal is given.
  int lastRoundId = -1;
};

}  // namespace TesvoGame::testing
