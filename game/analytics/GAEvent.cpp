/*
 * Fills event id templates, logs the result and passes it to the game-analytics service. Design
 * events without a separate value end in SendSimple. Level-based senders first ask LevelId for the
 * level text and send nothing if there is none; the fallback level comes from GameFacts, as no
 * state is kept here.
 */
#include "game/analytics/GAEvent.h"

#include <cmath>

#include "engine/platform/analytics/AnalyticsServices.h"
#include "game/analytics/GameFacts.h"
#include "game/core/Format.h"
#include "game/core/Utils.h"

namespace TesvoGame {

namespace ea = engine::analytics;

namespace {

void Debug(const std::string& line) {
  Utils::DebugLog(EventDefine::DebugType::Data, line);
}

}  // namespace

std::optional<std::string> GAEvent::LevelId(const DealRef* deal) {
  // A given deal is final: if its round id is empty there is no level, and the last round is not
  // used instead. Only a null deal falls back.
  if (deal) {
    if (deal->roundId.empty()) return std::nullopt;
    return deal->roundId;
  }
  const int last = GameFacts::Current().lastRoundId();
  if (last == -1) return std::nullopt;
  // A last round of 12 gives "n12"; -1 means there is no round to report.
  return "n" + std::to_string(last);
}

void GAEvent::SendSimple(const std::string& key) {
  Debug(core::Format("GA DesignEvent: key={0};", key));
  ea::Game().DesignEvent(key);
}

// The int becomes part of the event id, so "Item:{0}" with 5 sends "Item:5". The float overload
// instead puts the level in the id and sends its number as a separate value.
void GAEvent::SendCustom(const std::string& key, int value) {
  SendSimple(core::Format(key, value));
}

void GAEvent::SendCustom(const std::string& key, float value, const DealRef* deal) {
  const std::optional<std::string> level = LevelId(deal);
  if (!level) return;
  const std::string id = core::Format(key, *level);
  Debug(core::Format("GA DesignEvent: key={0}; value={1};", id, value));
  ea::Game().DesignEvent(id, value);
}

void GAEvent::SendCustom(const std::string& key, const DealRef* deal) {
  const std::optional<std::string> level = LevelId(deal);
  if (level) SendSimple(core::Format(key, *level));
}

void GAEvent::SendFlow(const std::string& key, const std::string& a, const std::string& b,
                       const std::string& c) {
  // All three arguments are passed whatever the template uses: "StatsOpen" has no placeholder,
  // "ADBanner:Fail:{0}" has one.
  SendSimple(core::Format(key, a, b, c));
}

void GAEvent::SendProgression(ProgressionStatus status, const DealRef* deal) {
  const std::optional<std::string> level = LevelId(deal);
  if (!level) return;
  Debug(core::Format("GA ProgressionEvent: status={0}; level={1};", static_cast<int>(status), *level));
  // The cast relies on both enums having the same numeric values; reordering either one would
  // report the wrong status.
  ea::Game().ProgressionEvent(static_cast<ea::GameAnalytics::Progression>(status), *level);
}

void GAEvent::GetResource(const std::string& currency, int amount, const std::string& itemType,
                          const std::string& itemId) {
  Debug(core::Format("GA ResourceEvent: source {0} {1} {2} {3};", currency, amount, itemType, itemId));
  ea::Game().ResourceEvent(ea::GameAnalytics::Flow::Source, currency, amount, itemType, itemId);
}

void GAEvent::CostResource(const std::string& currency, int amount, const std::string& itemType,
                           const std::string& itemId) {
  Debug(core::Format("GA ResourceEvent: sink {0} {1} {2} {3};", currency, amount, itemType, itemId));
  // Direction is carried by Sink or Source, not by the sign, and amount is passed on unchanged.
  ea::Game().ResourceEvent(ea::GameAnalytics::Flow::Sink, currency, amount, itemType, itemId);
}

void GAEvent::SendPurchase(float amount, const std::string& purduceName, const std::string& itemId,
                           const std::string& itemType) {
  // Whole cents, rounded so that 0.99 gives 99 rather than 98.
  const int cents = static_cast<int>(std::lround(static_cast<double>(amount) * 100.0));
  Debug(core::Format("GA BusinessEvent: USD {0} {1};", cents, purduceName));
  // The service takes itemId before purduceName, the reverse of this method's parameters; both are
  // strings, so a swap would still compile.
  ea::Game().BusinessEvent("USD", cents, itemId, purduceName, itemType);
}

void GAEvent::SetTag(int index, const std::string& tag) {
  // Any index other than 1 or 2 lands on dimension 3, so 0 and 7 both write there.
  const int dimension = index == 1 ? 1 : index == 2 ? 2 : 3;
  Debug(core::Format("GA CustomDimension: {0}={1};", dimension, tag));
  ea::Game().SetCustomDimension(dimension, tag);
}

}  // namespace TesvoGame
