/*
 * Forwards goal and magic wand reports to the analytics senders and keeps no state of its own.
 * Calls for the game-analytics service go through Ga() and are dropped silently when that
 * singleton is absent, so callers need no check. User properties and the wand event take other
 * routes, through TAEvent and Firebase.
 */
#include "game/analytics/GoalsAnalyticsLink.h"

#include "game/analytics/FirebaseEvent.h"
#include "game/analytics/FirebaseUserData.h"
#include "game/analytics/GAEvent.h"
#include "game/analytics/TAEvent.h"

namespace TesvoGame {

namespace {

GAEvent* Ga() {
  return GAEvent::Instance();
}

}  // namespace

void GoalsAnalyticsLink::SendCustom(const std::string& key, int value) {
  if (GAEvent* ga = Ga()) ga->SendCustom(key, value);
}

void GoalsAnalyticsLink::SendCustomLevel(const std::string& key) {
  // A nullptr selects the DealRef overload, not the int one, so the level identifier comes from
  // the last played deal.
  if (GAEvent* ga = Ga()) ga->SendCustom(key, nullptr);
}

void GoalsAnalyticsLink::SendSimple(const std::string& key) {
  if (GAEvent* ga = Ga()) ga->SendSimple(key);
}

void GoalsAnalyticsLink::SendFlow(const std::string& key) {
  if (GAEvent* ga = Ga()) ga->SendFlow(key);
}

void GoalsAnalyticsLink::CostResource(const std::string& currency, int amount, const std::string& itemType,
                                      const std::string& itemId) {
  if (GAEvent* ga = Ga()) ga->CostResource(currency, amount, itemType, itemId);
}

void GoalsAnalyticsLink::GetResource(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId) {
  if (GAEvent* ga = Ga()) ga->GetResource(currency, amount, itemType, itemId);
}

void GoalsAnalyticsLink::SetUserProperty(const std::string& name, int value) {
  TAEvent::SendUserProps(TAEventType::SET, name, std::int64_t{value});
}

void GoalsAnalyticsLink::SendWandUsedEvent() {
  FirebaseEvent::OnEvent("fa_wand_used");
  // The event above goes out even when the user-data singleton is missing; only the wand update is
  // skipped.
  if (FirebaseUserData* data = FirebaseUserData::Instance()) data->UpdateWand();
}

void GoalsAnalyticsLink::ReportAdRequirement(const std::string& placement, const std::string& reason) {
  TAEvent::SendAdRequireEvent(placement, reason);
}

GoalsAnalyticsLink& GoalsAnalyticsLink::Shared() {
  static GoalsAnalyticsLink link;
  return link;
}

}  // namespace TesvoGame
