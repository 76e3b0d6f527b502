// Reading and writing the statistics records as JSON text.
//
// Records are written with their members in declaration order (ordered_json), in the
// compact form. Reading is forgiving member by member: a missing member keeps the
// record's start value (as a record saved by an older version lacks newer members),
// and a member of the wrong kind or out of range keeps it too, with a log line, so one
// damaged figure never costs the player the rest of the record.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game::record_json {

using Json = nlohmann::ordered_json;

// Parses `text` as a JSON object. On failure returns nothing and puts the reason in
// `error` (not an object, or the parser's message).
std::optional<Json> ParseObject(std::string_view text, std::string& error);

// Copies member `name` of `object` into `field` when it is present and of the field's
// kind; logs a warning naming `record` when it is present but unusable.
void Read(const Json& object, const char* name, int& field, std::string_view record);
void Read(const Json& object, const char* name, bool& field, std::string_view record);
void Read(const Json& object, const char* name, std::string& field, std::string_view record);

// Brings a counter read from disk up to `low` when it is below (a count of games, wins
// or uses is never negative), with a log line naming `record`.
void AtLeast(int& field, int low, const char* name, std::string_view record);

}  // namespace game::record_json
