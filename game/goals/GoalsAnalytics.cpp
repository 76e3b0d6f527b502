/*
 * Gives the callers of goals analytics an object to talk to at any time: Current hands out the
 * installed implementation or, without one, a logger that sends nothing. The logger's overrides
 * turn their arguments into one text and pass it to Drop. Install switches between the two by
 * setting a single pointer.
 */
#include "game/goals/GoalsAnalytics.h"

#include "engine/base/Log.h"

namespace game {

namespace {

// Until the analytics layer exists: a debug line per call, nothing sent.
class DroppingAnalytics final : public GoalsAnalytics {
 public:
  // The key is logged unformatted with the value behind it: QUEST_COMPLETED with 3 reads
  // "Quest:Completed:{0:00} 3".
  void SendCustom(const std::string& key, int value) override { Drop(key + " " + std::to_string(value)); }
  void SendCustomLevel(const std::string& key) override { Drop(key); }
  void SendSimple(const std::string& key) override { Drop(key); }
  void SendFlow(const std::string& key) override { Drop(key); }
  // The item type and item id have no names here because the log line leaves them out.
  void CostResource(const std::string& currency, int amount, const std::string&,
                    const std::string&) override {
    Drop("sink " + currency + " " + std::to_string(amount));
  }
  void GetResource(const std::string& currency, int amount, const std::string&, const std::string&) override {
    Drop("source " + currency + " " + std::to_string(amount));
  }
  void SetUserProperty(const std::string& name, int value) override {
    Drop("user property " + name + " = " + std::to_string(value));
  }
  void SendWandUsedEvent() override { Drop("fa_wand_used"); }
  void ReportAdRequirement(const std::string& placement, const std::string& reason) override {
    Drop("ad requirement " + placement + " " + reason);
  }

 private:
  static void Drop(const std::string& what) { engine::log::Info("[goals analytics] not sent: " + what); }
};

DroppingAnalytics& Dropping() {
  // Built on the first call that finds nothing installed, then shared by later ones.
  static DroppingAnalytics instance;
  return instance;
}

GoalsAnalytics* installed = nullptr;

}  // namespace

GoalsAnalytics& GoalsAnalytics::Current() {
  return installed ? *installed : static_cast<GoalsAnalytics&>(Dropping());
}

void GoalsAnalytics::Install(GoalsAnalytics* analytics) {
  // Only the pointer is kept, so the owner must call Install(nullptr) before destroying the
  // object; Current would otherwise return a dangling reference.
  installed = analytics;
}

}  // namespace game
