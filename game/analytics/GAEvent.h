// Design, progression, resource and business events for the game-analytics service.
// Every send is also written to the debug log.
#pragma once

#include <optional>
#include <string>

#include "game/core/Singleton.h"

namespace TesvoGame {

// The deal an event is about (its roundId: "n", "d" or "r" and the deal number).
struct DealRef {
  std::string roundId;
};

class GAEvent : public Singleton<GAEvent> {
 public:
  enum class ProgressionStatus { Start, Complete, Fail };

  // Design-event identifiers without a sender in this game.
  static constexpr const char* BACK_FROM_NOTIFICATION = "BackFromNotification:{0}";
  static constexpr const char* AD_NATIVE_SHOW = "ADNative:Show";
  static constexpr const char* AD_NATIVE_CLICK = "ADNative:Click";

  void SendSimple(const std::string& key);
  // `key` formatted with `value` ("Quest:Completed:{0:00}", 7 -> "Quest:Completed:07").
  void SendCustom(const std::string& key, int value);
  // `key` formatted with the level identifier (below), with `value` attached.
  void SendCustom(const std::string& key, float value, const DealRef* deal);
  void SendCustom(const std::string& key, const DealRef* deal);
  void SendFlow(const std::string& key, const std::string& a = "", const std::string& b = "",
                const std::string& c = "");
  void SendProgression(ProgressionStatus status, const DealRef* deal);
  void GetResource(const std::string& currency, int amount, const std::string& itemType,
                   const std::string& itemId);
  void CostResource(const std::string& currency, int amount, const std::string& itemType,
                    const std::string& itemId);
  void SendPurchase(float amount, const std::string& purduceName, const std::string& itemId,
                    const std::string& itemType);
  // Custom dimension 1 (index 1), 2 (index 2), otherwise 3.
  void SetTag(int index, const std::string& tag);

  // The deal's roundId when given and not empty; with no deal, "n" and the last played
  // deal number unless that is -1; otherwise nothing (and nothing is sent).
  static std::optional<std::string> LevelId(const DealRef* deal);
};

}  // namespace TesvoGame
