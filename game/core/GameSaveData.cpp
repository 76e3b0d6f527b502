/*
 * Passes named texts to the engine's default key-value store and keeps out-of-range fractional
 * numbers in saved JSON records from reaching their fields. Reading a record goes through
 * LoadText, then ClampJsonNumbers on the parsed tree, and ends in LogJsonReadError when parsing or
 * conversion throws.
 */
#include "game/core/GameSaveData.h"

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace core {

void StoreText(std::string_view name, std::string_view data) {
  engine::KeyValueStore::Default().SetString(name, data);
}

std::string LoadText(std::string_view name) {
  return engine::KeyValueStore::Default().GetString(name);
}

bool HasText(std::string_view name) {
  return engine::KeyValueStore::Default().HasKey(name);
}

std::string SaveProblem() {
  return engine::KeyValueStore::Default().SaveProblem();
}

namespace {

bool ClampNumbers(nlohmann::ordered_json& j) {
  constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
  bool clamped = false;
  // Numbers held as integers pass unchanged. 3.3e23 is held as floating point and becomes
  // 2147483647.0.
  if (j.is_number_float()) {
    const double v = j.get<double>();
    if (v < kLow || v > kHigh) {
      j = v < kLow ? kLow : kHigh;
      clamped = true;
    }
  } else if (j.is_structured()) {
    // The recursive call stands before the ||, so every child is visited even after one was
    // clamped.
    for (auto& child : j) clamped = ClampNumbers(child) || clamped;
  }
  return clamped;
}

}  // namespace

void ClampJsonNumbers(nlohmann::ordered_json& j, std::string_view what) {
  if (ClampNumbers(j))
    engine::log::Warning("saved record '" + std::string(what) +
                         "' holds a number beyond any field's range; it is brought into range");
}

void LogJsonReadError(std::string_view what, std::string_view error) {
  engine::log::Warning("saved record '" + std::string(what) + "' cannot be read (" + std::string(error) +
                       "); starting a new one");
}

}  // namespace core
