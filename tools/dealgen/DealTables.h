// The three deal tables as the game loads them: one JSON object whose member values are
// `LevelItem` records {"id": int, "data": layout string, "lv": float}; member names
// carry no meaning (we use the id).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dealgen {

struct LevelItem {
  int id = 0;
  std::string data;  // layout string
  float lv = 0.0f;   // difficulty level (levels table); 0 in the daily and random tables
};

inline constexpr int kNoviceFirstId = 200001;
inline constexpr int kNoviceCount = 10;
inline constexpr int kLevelsFirstId = 200001;
inline constexpr int kDailyFirstId = 210000;
inline constexpr int kDailyCount = 367;
inline constexpr int kRandomFirstId = 220000;

// JSON text of a table, members in the order given.
std::string TableToJson(const std::vector<LevelItem>& items);

// Reads a table back; nullopt with a reason when it is not an object of well-typed items.
std::optional<std::vector<LevelItem>> TableFromJson(std::string_view text, std::string* error = nullptr);

// What a shipped table must satisfy: every layout valid (seven groups of 1..7 cards,
// 28 distinct cards), ids unique. When `firstId` >= 0 the ids must also run from it
// upwards without gaps, in order.
bool ValidateTable(const std::vector<LevelItem>& items, int firstId, std::string* error = nullptr);

// Validates, then writes the table to `path`; false with a reason on any failure.
bool WriteTable(const std::string& path, const std::vector<LevelItem>& items, int firstId,
                std::string* error = nullptr);

}  // namespace dealgen
