// The shipped deal tables and the choice of the next deal: normal deals by difficulty
// level, one daily deal per day of the year, and random deals.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Random.h"

namespace game {

struct LevelItem {
  int id = 0;
  std::string data;
  float lv = 0;
};

struct CardSolvableItem {
  int suit = 0;  // a CardBase::Suit value
  int rank = 1;
};

class CardSolvableRound {
 public:
  enum class RoundType { normal = 0, daily = 1, Random = 2 };

  // Parses the layout; an unreadable layout leaves `cardList` empty (Valid() false).
  CardSolvableRound(const std::string& data, int id, RoundType type);

  std::string roundId;
  RoundType roundType = RoundType::normal;
  int id = 0;
  std::vector<std::vector<CardSolvableItem>> cardList;

  bool Valid() const { return !cardList.empty(); }

  // Table suit codes: 0 spades, 1 hearts, 2 clubs, anything else diamonds.
  static int TranslatePellSuit(int code);
  // The column groups of a layout string ("3-2 |0-11 2-7 |..."), bottom card first.
  // nullopt when a piece is malformed, a card is named twice, a rank is outside 1..13,
  // or there are fewer than seven groups.
  static std::optional<std::vector<std::vector<CardSolvableItem>>> ParseLayout(const std::string& data,
                                                                               std::string* why = nullptr);
};

// What the normal-deal rule needs to know about the player (the persistent statistics).
struct DealPlayer {
  int winTimes = 0;
  int difficultyPoint = 0;  // as read: -1 during the protected phase
  int protect = 3;          // DP_PROTECT
};

class SolvableData {
 public:
  // By default the deal picks follow the engine's shared random source, so a seeded run
  // (a replay) deals the same games.
  explicit SolvableData(unsigned seed = static_cast<unsigned>(engine::random::Shared().NextU64()));

  std::map<float, std::vector<LevelItem>> roundList;
  std::map<float, std::vector<LevelItem>> dic_DailyList;
  std::map<float, std::vector<LevelItem>> dic_RandomList;
  std::deque<int> lastTenRound;

  // Loads the three tables (JSON objects whose member values are LevelItems). Items
  // that are malformed or whose layout cannot be dealt are skipped with a log line.
  void Load(const std::string& dailyText, const std::string& randomText, const std::string& levelsText);
  bool Loaded() const { return !roundList.empty(); }

  // The next normal deal; `lastPlayRoundId` receives its id.
  CardSolvableRound GetRoundByDp(const DealPlayer& player, int& lastPlayRoundId);
  CardSolvableRound GetDailyRound(int dayOfYear);
  CardSolvableRound GetRandomRound(int& lastPlayRoundId);

  std::mt19937& rng() { return rng_; }

 private:
  int Uniform(int n);  // 0 .. n-1
  const std::vector<LevelItem>* Level(float k);
  // A deal made from a shuffled deck when a table has nothing to offer.
  CardSolvableRound Fallback(CardSolvableRound::RoundType type, int id);
  void LoadTable(const std::string& text, const char* name, bool byLevel);

  std::mt19937 rng_;
};

}  // namespace game
