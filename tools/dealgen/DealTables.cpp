/*
 * Turns deal tables into JSON and back, checks them, and replaces table files on disk. Writing
 * validates first, then builds the whole text in memory, and only then touches the disk. Reading
 * checks the shape and types of the records but not the layouts or ids, so a table read back still
 * needs validating.
 */
#include "tools/dealgen/DealTables.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/dealgen/Layout.h"

namespace dealgen {

namespace {

// Callers may pass null when they do not want the reason.
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::string TableToJson(const std::vector<LevelItem>& items) {
  // The ordered type keeps members in insertion order; the ordinary one would sort them by name.
  // Starting from an object makes an empty table {} and not null.
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (const LevelItem& item : items) {
    nlohmann::ordered_json record;
    record["id"] = item.id;
    record["data"] = item.data;
    record["lv"] = static_cast<double>(item.lv);
    // The id doubles as the member name, so a repeated id would overwrite the earlier record.
    // WriteTable rules that out by validating first.
    table[std::to_string(item.id)] = std::move(record);
  }
  return table.dump(1) + "\n";
}

std::optional<std::vector<LevelItem>> TableFromJson(std::string_view text, std::string* error) {
  // With exceptions off, bad text comes back as a discarded value.
  const auto table = nlohmann::ordered_json::parse(text, nullptr, false);
  if (table.is_discarded() || !table.is_object()) {
    SetError(error, "not a JSON object");
    return std::nullopt;
  }
  std::vector<LevelItem> items;
  for (const auto& [name, record] : table.items()) {
    // Presence is tested before the lookups, since looking up a missing key in a const object is
    // not allowed.
    if (!record.is_object() || !record.contains("id") || !record.contains("data") || !record.contains("lv") ||
        !record["id"].is_number_integer() || !record["data"].is_string() || !record["lv"].is_number()) {
      SetError(error, "member \"" + name + "\" is not {id, data, lv}");
      return std::nullopt;
    }
    items.push_back({record["id"].get<int>(), record["data"].get<std::string>(), record["lv"].get<float>()});
  }
  return items;
}

bool ValidateTable(const std::vector<LevelItem>& items, int firstId, std::string* error) {
  std::set<int> ids;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LevelItem& item = items[i];
    std::string why;
    if (!ValidateLayout(item.data, &why)) {
      SetError(error, "deal " + std::to_string(item.id) + ": " + why);
      return false;
    }
    if (!ids.insert(item.id).second) {
      SetError(error, "deal " + std::to_string(item.id) + " appears twice");
      return false;
    }
    // With a first id of 210000, the item at index 2 must be 210002.
    if (firstId >= 0 && item.id != firstId + static_cast<int>(i)) {
      SetError(error,
               "deal " + std::to_string(item.id) + " breaks the id sequence from " + std::to_string(firstId));
      return false;
    }
  }
  return true;
}

bool WriteTable(const std::string& path, const std::vector<LevelItem>& items, int firstId,
                std::string* error) {
  if (!ValidateTable(items, firstId, error)) return false;
  const std::string text = TableToJson(items);
  // Write beside the target and rename, so a failed run never leaves half a table.
  const std::string temp = path + ".tmp";
  {
    // The enclosing block closes the file before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings buffered write errors to light while the old table is still in place.
    if (!out.flush()) {
      SetError(error, "cannot write " + temp);
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot replace " + path);
    return false;
  }
  return true;
}

}  // namespace dealgen
