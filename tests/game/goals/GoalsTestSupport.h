// Shared set-up of the goals tests: the statistics fixture (clock, store, fresh
// managers, log lines) with a clean game bus and an analytics recorder.
#pragma once

#include <string>
#include <vector>

#include "game/core/Messenger.h"
#include "game/goals/GoalsAnalytics.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {

// Turns each analytics call into one line of text and appends it to a single list, so a test can
// compare both content and order. CostResource("Wand", 1, "Game", "Level") becomes
// "sink:Wand:1:Game:Level".
class RecordingAnalytics : public GoalsAnalytics {
 public:
  void SendCustom(const std::string& key, int value) override {
    sent.push_back(key + "=" + std::to_string(value));
  }
  void SendCustomLevel(const std::string& key) override { sent.push_back(key); }
  void SendSimple(const std::string& key) override { sent.push_back(key); }
  void SendFlow(const std::string& key) override { sent.push_back(key); }
  void CostResource(const std::string& c, int n, const std::string& t, const std::string& i) override {
    sent.push_back("sink:" + c + ":" + std::to_string(n) + ":" + t + ":" + i);
  }
  void GetResource(const std::string& c, int n, const std::string& t, const std::string& i) override {
    sent.push_back("source:" + c + ":" + std::to_string(n) + ":" + t + ":" + i);
  }
  void SetUserProperty(const std::string& name, int value) override {
    sent.push_back(name + ":" + std::to_string(value));
  }
  void SendWandUsedEvent() override { sent.push_back("fa_wand_used"); }
  void ReportAdRequirement(const std::string& p, const std::string& r) override {
    sent.push_back("ad:" + p + ":" + r);
  }
  // Counts entries equal to the whole text; a prefix such as "sink:Wand" does not match. Each
  // comparison adds 0 or 1.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& s : sent) n += s == entry;
    return n;
  }
  std::vector<std::string> sent;
};

class GoalsFixture : public StatsFixture {
 protected:
  void SetUp() override {
    // The base fixture runs first, then the bus is emptied so that a test starts without listeners
    // from elsewhere.
    StatsFixture::SetUp();
    Messenger::Bus().Clear();
    GoalsAnalytics::Install(&analytics);
  }
  void TearDown() override {
    StatsFixture::TearDown();
    // The recorder is a member of the fixture and dies with it, so the installed pointer is
    // withdrawn here.
    GoalsAnalytics::Install(nullptr);
    Messenger::Bus().Clear();
  }
  RecordingAnalytics analytics;
};

}  // namespace game::testing
