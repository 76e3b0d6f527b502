// Shared set-up of the statistics tests: an injected clock at a chosen local date
// and zone, an empty store, fresh managers, and the log lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/core/GameSaveData.h"
#include "game/core/Singleton.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"

namespace game::testing {

class StatsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    ReleaseManagers();
    SetLocal(2026, 3, 2, 10, 0, 0);  // a Monday
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::log::SetObserver(
        [this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
  }
  void TearDown() override {
    engine::log::SetObserver(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
    ReleaseManagers();
    engine::KeyValueStore::InstallDefault(nullptr);
  }

  // Quits and starts the game again: every manager is created anew from the store.
  static void Relaunch() { ReleaseManagers(); }
  static void ReleaseManagers() {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }

  void SetLocal(int year, int month, int day, int hour = 10, int minute = 0, int second = 0) {
    engine::DateTime local;
    local.year = year;
    local.month = month;
    local.day = day;
    local.hour = hour;
    local.minute = minute;
    local.second = second;
    clock.SetLocal(local);
  }

  static std::string Stored(const std::string& key) { return GameSaveData::Load(key); }
  static void Store(const std::string& key, const std::string& text) { GameSaveData::Save(key, text); }

  bool Logged(const std::string& start) const {
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }

  engine::ManualClock clock;
  engine::ScopedClock scopedClock{clock};
  std::vector<std::string> logLines;
};

}  // namespace game::testing
