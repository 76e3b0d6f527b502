/*
 * Loads the deal tables from JSON and picks the deal for a normal, daily or random game. Load must
 * run before the getters have anything to choose from; it keeps only entries whose layout parses,
 * so a chosen entry can be turned into a round without a further check. GetRoundByDp chooses by
 * wins and difficulty points and avoids recent deals through lastTenRound, which it also updates.
 * The daily and random getters look up an id built from a base number. When a table has nothing to
 * offer, Fallback deals a shuffled deck, so a getter still returns a playable layout.
 */
#include "game/control/SolvableData.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/Log.h"

namespace game {

namespace {

constexpr int kNoviceFirst = 200001;
constexpr int kNoviceCount = 10;
constexpr int kDailyBase = 210000;
constexpr int kRandomBase = 220000;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& s, int& out) {
  // Nine digits at most keep the value within a 32-bit int, so stoi cannot throw.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return true;
}

const char* Prefix(CardSolvableRound::RoundType t) {
  switch (t) {
    case CardSolvableRound::RoundType::daily:
      return "d";
    case CardSolvableRound::RoundType::Random:
      return "r";
    case CardSolvableRound::RoundType::normal:
      break;
  }
  return "n";
}

}  // namespace

// Maps a suit code of the deal tables to the game's own suit number; Fallback holds the inverse
// mapping, so the two must change together. Codes above 2 all become 0.
int CardSolvableRound::TranslatePellSuit(int code) {
  switch (code) {
    case 0:
      return 2;  // spades
    case 1:
      return 1;  // hearts
    case 2:
      return 3;  // clubs
  }
  return 0;  // diamonds
}

// Splits the text into columns at '|' and into "code-rank" pieces at spaces; "1-12" becomes suit
// 1, rank 12. The first bad piece rejects the whole layout, with the reason in `why` when it is
// given. Seven groups are the minimum, and the number of cards is not checked, so a layout may
// name only part of the deck.
std::optional<std::vector<std::vector<CardSolvableItem>>> CardSolvableRound::ParseLayout(
    const std::string& data, std::string* why) {
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return std::nullopt;
  };
  std::vector<std::vector<CardSolvableItem>> groups;
  std::set<int> seen;
  std::stringstream columns(data);
  std::string column;
  while (std::getline(columns, column, '|')) {
    std::vector<CardSolvableItem> group;
    std::stringstream pieces(Trim(column));
    std::string piece;
    while (std::getline(pieces, piece, ' ')) {
      if (piece.empty()) continue;
      size_t dash = piece.find('-');
      int code = 0, rank = 0;
      if (dash == std::string::npos || !ParseInt(piece.substr(0, dash), code) ||
          !ParseInt(piece.substr(dash + 1), rank))
        return fail("malformed piece \"" + piece + "\"");
      if (rank < 1 || rank > 13) return fail("rank out of range in \"" + piece + "\"");
      CardSolvableItem item{TranslatePellSuit(code), rank};
      // Suits 0 to 3 and ranks 1 to 13 give each card its own key from 1 to 52; suit 1, rank 12 is
      // 25.
      if (!seen.insert(item.suit * 13 + rank).second) return fail("card named twice: \"" + piece + "\"");
      group.push_back(item);
    }
    groups.push_back(std::move(group));
  }
  if (groups.size() < 7) return fail("fewer than seven column groups");
  return groups;
}

CardSolvableRound::CardSolvableRound(const std::string& data, int dealId, RoundType type)
    : roundId(std::string(Prefix(type)) + std::to_string(dealId)), roundType(type), id(dealId) {
  // Text that does not parse leaves cardList empty, while the ids are set all the same.
  if (auto groups = ParseLayout(data)) cardList = std::move(*groups);
}

SolvableData::SolvableData(unsigned seed) : rng_(seed) {}

int SolvableData::Uniform(int n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

// A malformed entry costs only itself: it is logged and skipped, and the rest of the table still
// loads. With byLevel, entries are grouped under their "lv" (0 when absent); otherwise each is
// stored under its id, and a later entry with the same id replaces the earlier one.
void SolvableData::LoadTable(const std::string& text, const char* name, bool byLevel) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::log::Error(std::string("marrowby: deal table ") + name + " is not a JSON object; it is ignored");
    return;
  }
  int skipped = 0;
  for (const auto& [key, v] : j.items()) {
    if (!v.is_object() || !v.contains("id") || !v["id"].is_number_integer() || !v.contains("data") ||
        !v["data"].is_string() || (v.contains("lv") && !v["lv"].is_number())) {
      engine::log::Warning(std::string("marrowby: deal table ") + name + " item " + key +
                           " is malformed; skipped");
      ++skipped;
      continue;
    }
    LevelItem item{v["id"].get<int>(), v["data"].get<std::string>(), v.value("lv", 0.0f)};
    std::string why;
    if (!CardSolvableRound::ParseLayout(item.data, &why)) {
      engine::log::Warning(std::string("marrowby: deal table ") + name + " deal " + std::to_string(item.id) +
                           " cannot be dealt (" + why + "); skipped");
      ++skipped;
      continue;
    }
    if (byLevel) {
      roundList[item.lv].push_back(item);
    } else {
      // The table is picked by name, so the string passed by Load must stay exactly "dailyLevel".
      auto& table = std::string(name) == "dailyLevel" ? dic_DailyList : dic_RandomList;
      // The id serves as a float key, which is exact for whole numbers up to 16777216.
      table[static_cast<float>(item.id)] = {item};
    }
  }
  if (skipped)
    engine::log::Warning(std::string("marrowby: ") + std::to_string(skipped) + " deals skipped in " + name);
}

void SolvableData::Load(const std::string& dailyText, const std::string& randomText,
                        const std::string& levelsText) {
  LoadTable(dailyText, "dailyLevel", false);
  LoadTable(randomText, "randomLevel", false);
  LoadTable(levelsText, "levels", true);
}

const std::vector<LevelItem>* SolvableData::Level(float k) {
  auto it = roundList.find(k);
  if (it != roundList.end() && !it->second.empty()) return &it->second;
  return nullptr;
}

// Writes a shuffled deal in the tables' own text format, so it goes through the same parser.
// Columns get 1 to 7 cards, 28 in all; the other 24 are not named.
CardSolvableRound SolvableData::Fallback(CardSolvableRound::RoundType type, int dealId) {
  engine::log::Error("marrowby: no deal table entry to deal; dealing a shuffled deck instead");
  std::vector<int> cards(52);
  for (int i = 0; i < 52; ++i) cards[i] = i;
  std::shuffle(cards.begin(), cards.end(), rng_);
  const int tableCode[] = {3, 1, 0, 2};  // suit -> table code (diamonds, hearts, spades, clubs)
  std::string data;
  int next = 0;
  for (int col = 0; col < 7; ++col) {
    if (col) data += "|";
    for (int k = 0; k <= col; ++k, ++next) {
      // Card 14 gives suit 1 and rank 2, written as "1-2".
      int suit = cards[next] / 13, rank = cards[next] % 13 + 1;
      data += std::to_string(tableCode[suit]) + "-" + std::to_string(rank) + " ";
    }
  }
  return CardSolvableRound(data, dealId, type);
}

CardSolvableRound SolvableData::GetRoundByDp(const DealPlayer& player, int& lastPlayRoundId) {
  const int w = player.winTimes, p = player.protect, d = player.difficultyPoint;
  float k = 0;
  int v = d;
  if (w > p) {
    // Past the protected wins, each fourth win adds 90 instead of 50. With p = 3 and d = 20, w = 7
    // gives v = 110 and level 1, while w = 5 gives v = 70 and level 2. Up to p wins the level
    // stays 0.
    const int offsets[] = {90, 50, 50, 50};
    v = d + offsets[((w - p) % 4 + 4) % 4];
    if (v == 0) {
      k = 4;
    } else if (v > 80) {
      k = 1;
    } else if (v > 40) {
      k = 2;
    } else if (v > 0) {
      k = 3;
    } else {
      k = 0;
    }
  }
  const std::vector<LevelItem>* list = Level(k);
  if (!list && k != 0) {
    engine::log::Warning("marrowby: deal level " + std::to_string(static_cast<int>(k)) +
                         " is missing; using level 0");
    list = Level(0);
  }
  if (!list && !roundList.empty()) {
    engine::log::Warning("marrowby: deal level 0 is missing; using the first level of the table");
    list = &roundList.begin()->second;
  }
  if (!list || list->empty()) {
    lastPlayRoundId = 0;
    return Fallback(CardSolvableRound::RoundType::normal, 0);
  }

  // Before the first win no deal counts as recent, so the history is ignored.
  auto recent = [&](int id) {
    return w >= 1 && std::find(lastTenRound.begin(), lastTenRound.end(), id) != lastTenRound.end();
  };
  // Draw among the deals that are not recent; when every one is recent, forget the
  // oldest recent deal and draw again, so the choice always ends.
  int dealId = 0;
  const LevelItem* entry = nullptr;
  for (;;) {
    std::vector<int> ids;
    // Below p wins the ids come from the fixed range 200001 to 200010, not from the level list.
    if (w < p) {
      for (int i = 0; i < kNoviceCount; ++i)
        if (!recent(kNoviceFirst + i)) ids.push_back(kNoviceFirst + i);
    } else {
      for (const LevelItem& item : *list)
        if (!recent(item.id)) ids.push_back(item.id);
    }
    if (!ids.empty()) {
      dealId = ids[Uniform(static_cast<int>(ids.size()))];
      break;
    }
    // The history cannot be empty here: no candidate was left only because each one was found in
    // it.
    lastTenRound.pop_front();
  }
  for (const LevelItem& item : *list)
    if (item.id == dealId) {
      entry = &item;
      break;
    }
  // An id drawn from the fixed range may be absent from the list; a random layout of the list is
  // then dealt under that id.
  if (!entry) entry = &(*list)[Uniform(static_cast<int>(list->size()))];
  if (w >= 1) {
    // Dropping the oldest first holds a history of up to five at five, so during the protected
    // wins at least five of the ten fixed ids remain to draw from.
    if (w <= p && lastTenRound.size() >= 5) lastTenRound.pop_front();
    lastTenRound.push_back(dealId);
  }
  engine::log::Info("roundId=" + std::to_string(dealId) +
                    ";lv=" + std::to_string(static_cast<int>(entry->lv)) + ";dp=" + std::to_string(v) +
                    ";win=" + std::to_string(w));
  lastPlayRoundId = dealId;
  return CardSolvableRound(entry->data, dealId, CardSolvableRound::RoundType::normal);
}

CardSolvableRound SolvableData::GetDailyRound(int index) {
  int n = static_cast<int>(dic_DailyList.size());
  if (n == 0) {
    engine::log::Warning("marrowby: the daily deal table is empty");
    return Fallback(CardSolvableRound::RoundType::daily, kDailyBase + index);
  }
  // Wraps around the table: with 30 deals, index 31 becomes 1, and the round's id is built from
  // the wrapped index.
  if (index >= n) index %= n;
  auto it = dic_DailyList.find(static_cast<float>(kDailyBase + index));
  if (it == dic_DailyList.end() || it->second.empty()) {
    engine::log::Warning("marrowby: daily deal " + std::to_string(kDailyBase + index) +
                         " is missing; using the first daily deal");
    // Only the layout is borrowed from the first deal; the round keeps the id that was asked for.
    it = dic_DailyList.begin();
  }
  return CardSolvableRound(it->second.front().data, kDailyBase + index, CardSolvableRound::RoundType::daily);
}

CardSolvableRound SolvableData::GetRandomRound(int& lastPlayRoundId) {
  int n = static_cast<int>(dic_RandomList.size());
  if (n == 0) {
    engine::log::Warning("marrowby: the random deal table is empty");
    lastPlayRoundId = 0;
    return Fallback(CardSolvableRound::RoundType::Random, kRandomBase);
  }
  // Assumes ids run without gaps from the base; a key that falls in a gap gets the first deal's
  // layout.
  int key = kRandomBase + Uniform(n);
  auto it = dic_RandomList.find(static_cast<float>(key));
  if (it == dic_RandomList.end() || it->second.empty()) {
    engine::log::Warning("marrowby: random deal " + std::to_string(key) +
                         " is missing; using the first random deal");
    it = dic_RandomList.begin();
  }
  // Records the id of the entry really dealt, which differs from key when the first deal stood in.
  lastPlayRoundId = it->second.front().id;
  return CardSolvableRound(it->second.front().data, key, CardSolvableRound::RoundType::Random);
}

}  // namespace game
