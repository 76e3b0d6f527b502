// The analytics calls of goals and the magic wand. The analytics layer implements
// this interface and installs itself; until it does, every call is dropped (after a
// debug line), so the call sites stay the same when it arrives.
#pragma once

#include <string>

namespace game {

class GoalsAnalytics {
 public:
  // Design-event identifiers.
  static constexpr const char* QUEST_COMPLETED = "Quest:Completed:{0:00}";
  static constexpr const char* QUEST_COLLECTED = "Quest:Collected:{0:00}";
  static constexpr const char* QUEST_COMPLETED_TODAY = "Quest:Today:{0}";
  static constexpr const char* WAND_USED = "WandUsed:Level_{0}";
  static constexpr const char* FLOW_WAND_SHOW = "Flow_WandAdReward:Show";
  static constexpr const char* FLOW_WAND_OPEN = "Flow_WandAdReward:Open";
  static constexpr const char* FLOW_WAND_FINISHED = "Flow_WandAdReward:Finished";
  static constexpr const char* VIDEO_NOT_LOADED = "VideoNotLoaded";

  virtual ~GoalsAnalytics() = default;
  // Design event `key` formatted with the integer `value`.
  virtual void SendCustom(const std::string& key, int value) = 0;
  // Design event `key` formatted with the current deal's level identifier.
  virtual void SendCustomLevel(const std::string& key) = 0;
  virtual void SendSimple(const std::string& key) = 0;
  virtual void SendFlow(const std::string& key) = 0;
  // Resource events: a sink (spent) or a source (earned).
  virtual void CostResource(const std::string& currency, int amount, const std::string& itemType,
                            const std::string& itemId) = 0;
  virtual void GetResource(const std::string& currency, int amount, const std::string& itemType,
                           const std::string& itemId) = 0;
  // User property with the SET operation.
  virtual void SetUserProperty(const std::string& name, int value) = 0;
  // The app-analytics event of a wand use ("fa_wand_used") with its user property.
  virtual void SendWandUsedEvent() = 0;
  // The advert requirement of a watch button (placement, reason).
  virtual void ReportAdRequirement(const std::string& placement, const std::string& reason) = 0;

  // The installed implementation, or one that drops every call.
  static GoalsAnalytics& Current();
  // Installs `analytics` (not owned; nullptr restores the dropping one).
  static void Install(GoalsAnalytics* analytics);
};

}  // namespace game
