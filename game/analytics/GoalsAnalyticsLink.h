// The goals' and magic wand's analytics calls (game::GoalsAnalytics), sent to the
// services. AnalyticsManager::StartUp installs one.
#pragma once

#include "game/goals/GoalsAnalytics.h"

namespace TesvoGame {

class GoalsAnalyticsLink final : public game::GoalsAnalytics {
 public:
  void SendCustom(const std::string& key, int value) override;
  void SendCustomLevel(const std::string& key) override;
  void SendSimple(const std::string& key) override;
  void SendFlow(const std::string& key) override;
  void CostResource(const std::string& currency, int amount, const std::string& itemType,
                    const std::string& itemId) override;
  void GetResource(const std::string& currency, int amount, const std::string& itemType,
                   const std::string& itemId) override;
  void SetUserProperty(const std::string& name, int value) override;
  void SendWandUsedEvent() override;
  void ReportAdRequirement(const std::string& placement, const std::string& reason) override;

  // The process-lifetime link.
  static GoalsAnalyticsLink& Shared();
};

}  // namespace TesvoGame
