// The store facade: texts, and records as JSON, under string keys in the engine's
// persistent key-value store. Every write is on disk when the call returns.
//
//   GameSaveData::Save("magicWand", "3");
//   GameSaveData::Save("DataStatistics", stats);          // a record with RECORD_JSON_FIELDS
//   std::optional<DataStatistics> s = GameSaveData::Load<DataStatistics>("DataStatistics");
//
// The calls are static; GameSaveData::Instance()->Save(...) works as well. A text that
// does not read back as the record gives nothing (with a log line), so the caller
// starts a new record; the stored text is left as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/Json.h"
#include "game/core/Singleton.h"

namespace core {
// The raw store calls both copies share.
void StoreText(std::string_view name, std::string_view data);
std::string LoadText(std::string_view name);
bool HasText(std::string_view name);
// Why this session's progress does not reach the disk ("" when it does).
std::string SaveProblem();

template <class T>
inline constexpr bool IsText = std::is_convertible_v<const T&, std::string_view>;
}  // namespace core

class GameSaveData : public Singleton<GameSaveData> {
 public:
  static void Save(std::string_view name, std::string_view data) { core::StoreText(name, data); }
  static std::string Load(std::string_view name) { return core::LoadText(name); }
  static bool Exist(std::string_view name) { return core::HasText(name); }

  template <class T, std::enable_if_t<!core::IsText<T>, int> = 0>
  static void Save(std::string_view name, const T& data) {
    core::StoreText(name, core::ToJsonText(data));
  }
  // Nothing when the key is absent or empty, or its text is not a T.
  template <class T>
  static std::optional<T> Load(std::string_view name) {
    const std::string text = core::LoadText(name);
    if (text.empty()) return std::nullopt;
    return core::FromJsonText<T>(text, name);
  }
};

namespace TesvoSDK {

class GameSaveData : public Singleton<GameSaveData> {
 public:
  static std::string GetData(std::string_view name) { return core::LoadText(name); }
  static bool Exist(std::string_view name) { return core::HasText(name); }
  // Stores the JSON text. The store commits every write, so this is as durable as Save.
  template <class T>
  static void DefaultSave(std::string_view name, const T& data) {
    core::StoreText(name, core::ToJsonText(data));
  }
  template <class T>
  static void Save(std::string_view name, const T& data) {
    core::StoreText(name, core::ToJsonText(data));
  }
  template <class T>
  static std::optional<T> Load(std::string_view name) {
    const std::string text = core::LoadText(name);
    if (text.empty()) return std::nullopt;
    return core::FromJsonText<T>(text, name);
  }
};

}  // namespace TesvoSDK
