// Names of the mission progress events (Messenger), listened by the mission manager.
#pragma once

struct MissionDefine {
  static constexpr const char* WinningSteak = "WinningSteak";
  static constexpr const char* CollectingCard = "CollectingCard";  // int: +1 card to a foundation, -1 undone
  static constexpr const char* DailyChallenge = "DailyChallenge";
  static constexpr const char* OrdinaryCumulativeVictory = "OrdinaryCumulativeVictory";
  static constexpr const char* TimeLimitAccumulatesVictories = "TimeLimitAccumulatesVictories";  // int
  static constexpr const char* VideoAds = "VideoAds";
  static constexpr const char* TotalOpening = "TotalOpening";
  static constexpr const char* LimitingStepTotalVictory = "LimitingStepTotalVictory";  // int
  static constexpr const char* ThreeCardTotalVictory = "3CardTotalVictory";
};
