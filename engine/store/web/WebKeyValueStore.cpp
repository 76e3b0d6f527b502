// The store of the browser build, behind the same class as the desktop's SQLite store:
// the page's localStorage, one item per key ("<path>|<key>"), the value tagged "s" for
// a text or "i" for an integer. All values are also held in memory, so reads never
// leave the module.
//
// Durability: localStorage writes are synchronous; once a Set returned, a reload, a
// closed tab or a killed page finds the value. A batch is written first as one journal
// item, then key by key, then the journal is removed; a store that opens with a
// journal left over finishes it, so after a crash either the whole batch is there or
// none of it. When the browser refuses to keep a value (storage full, storage switched
// off) the store says so in the log and keeps the value in memory for the session.
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <map>
#include <optional>
#include <unordered_map>
#include <variant>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/store/KeyValueStore.h"

extern "C" {
int web_storage_available();
char* web_storage_dump(const char* prefix);
char* web_storage_get(const char* key);
int web_storage_set(const char* key, const char* value, int valueLength);
void web_storage_remove(const char* key);
}

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
constexpr const char* kJournal = "\x01journal";

using Value = std::variant<std::string, std::int64_t>;

struct State {
  std::map<std::string, Value, std::less<>> values;
  // Writes of the open batch: a value, or nullopt for a removal.
  std::map<std::string, std::optional<Value>> pending;
  std::string prefix;  // empty for a store in memory
  bool deleteAllPending = false;
  // The open batch as each inner batch found it, so a failed inner batch is undone alone.
  std::vector<std::pair<std::map<std::string, std::optional<Value>>, bool>> savepoints;
};

std::unordered_map<const KeyValueStore*, State>& States() {
  static std::unordered_map<const KeyValueStore*, State> states;
  return states;
}

State& StateOf(const KeyValueStore* store) {
  return States()[store];
}

std::string Encode(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return "s" + *text;
  return "i" + std::to_string(std::get<std::int64_t>(value));
}

std::optional<Value> Decode(const std::string& item) {
  if (item.empty()) return std::nullopt;
  if (item[0] == 's') return Value(item.substr(1));
  if (item[0] != 'i' || item.size() < 2) return std::nullopt;
  char* end = nullptr;
  const long long number = std::strtoll(item.c_str() + 1, &end, 10);
  if (end != item.c_str() + item.size()) return std::nullopt;
  return Value(static_cast<std::int64_t>(number));
}

// "<byte length>:<bytes>" fields, one after another; false on a damaged text.
bool Unpack(std::string_view packed, std::vector<std::string>& fields) {
  while (!packed.empty()) {
    const std::size_t colon = packed.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    char* end = nullptr;
    const std::string digits(packed.substr(0, colon));
    const unsigned long length = std::strtoul(digits.c_str(), &end, 10);
    if (*end != '\0' || length > packed.size() - colon - 1) return false;
    fields.emplace_back(packed.substr(colon + 1, length));
    packed.remove_prefix(colon + 1 + length);
  }
  return true;
}

std::string Pack(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& field : fields) out += std::to_string(field.size()) + ":" + field;
  return out;
}

std::string TakeText(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

bool Persist(const State& state, const std::string& key, const std::optional<Value>& value) {
  if (state.prefix.empty()) return true;
  const std::string item = state.prefix + key;
  if (!value) {
    web_storage_remove(item.c_str());
    return true;
  }
  const std::string encoded = Encode(*value);
  if (web_storage_set(item.c_str(), encoded.data(), static_cast<int>(encoded.size()))) return true;
  log::Error("store: the browser refused to keep '" + key + "' (storage full?); kept for this session only");
  return false;
}

// The journal: "d" for a delete-all first, then "s"/"i"/"r" and the key (and value).
std::string JournalOf(const State& state) {
  std::vector<std::string> fields;
  if (state.deleteAllPending) fields.push_back("d");
  for (const auto& [key, value] : state.pending) {
    fields.push_back(value ? std::string(value->index() == 0 ? "s" : "i") : "r");
    fields.push_back(key);
    if (value) fields.push_back(Encode(*value).substr(1));
  }
  return Pack(fields);
}

bool ReadJournal(const std::string& text, State& into) {
  std::vector<std::string> fields;
  if (!Unpack(text, fields)) return false;
  std::size_t i = 0;
  if (i < fields.size() && fields[i] == "d") into.deleteAllPending = true, ++i;
  while (i < fields.size()) {
    const std::string& op = fields[i];
    if (op == "r" && i + 1 < fields.size()) {
      into.pending[fields[i + 1]] = std::nullopt;
      i += 2;
    } else if ((op == "s" || op == "i") && i + 2 < fields.size()) {
      std::optional<Value> value = Decode(op + fields[i + 2]);
      if (!value) return false;
      into.pending[fields[i + 1]] = value;
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

void RemoveAllItems(State& state) {
  for (const auto& [key, value] : state.values) Persist(state, key, std::nullopt);
  state.values.clear();
}

// Applies the batch to memory and storage (the journal, if any, is already written).
void ApplyPending(State& state) {
  if (state.deleteAllPending) RemoveAllItems(state);
  for (auto& [key, value] : state.pending) {
    Persist(state, key, value);
    if (value)
      state.values[key] = *value;
    else
      state.values.erase(key);
  }
  state.pending.clear();
  state.deleteAllPending = false;
}

void Load(State& state) {
  const std::string packed = TakeText(web_storage_dump(state.prefix.c_str()));
  std::vector<std::string> fields;
  if (!Unpack(packed, fields) || fields.size() % 2 != 0) {
    log::Error("store: the page's storage could not be read; starting empty");
    return;
  }
  for (std::size_t i = 0; i < fields.size(); i += 2) {
    const std::string& key = fields[i];
    if (key == kJournal) continue;
    if (std::optional<Value> value = Decode(fields[i + 1]))
      state.values[key] = std::move(*value);
    else
      log::Error("store: the stored value of '" + key + "' is damaged; it reads as missing");
  }
  // A batch that was cut short by a crash is finished now.
  const std::string journalItem = state.prefix + kJournal;
  if (char* journal = web_storage_get(journalItem.c_str())) {
    const std::string text = TakeText(journal);
    if (ReadJournal(text, state)) {
      log::Warning("store: finishing a batch of writes that was interrupted");
      ApplyPending(state);
    } else {
      log::Error("store: an interrupted batch of writes is damaged; it is dropped");
      state.pending.clear();
      state.deleteAllPending = false;
    }
    web_storage_remove(journalItem.c_str());
  }
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
  if (!web_storage_available()) {
    log::Error("store: the browser keeps no data for this page; the game's records last this session only");
    auto store = OpenInMemory();
    return store;
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->path_ = path;
  State& state = StateOf(store.get());
  state.prefix = path + "|";
  Load(state);
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->path_ = kMemoryPath;
  store->inMemory_ = true;
  StateOf(store.get());
  return store;
}

KeyValueStore::~KeyValueStore() {
  Close();
}

void KeyValueStore::Close() {
  States().erase(this);
}

namespace {

// What a read sees: the open batch's writes over the stored values.
const Value* Find(const State& state, std::string_view key) {
  if (!state.pending.empty()) {
    auto pending = state.pending.find(std::string(key));
    if (pending != state.pending.end()) return pending->second ? &*pending->second : nullptr;
  }
  if (state.deleteAllPending) return nullptr;
  auto found = state.values.find(key);
  return found == state.values.end() ? nullptr : &found->second;
}

}  // namespace

bool KeyValueStore::HasKey(std::string_view key) const {
  return Find(StateOf(this), key) != nullptr;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  const Value* value = Find(StateOf(this), key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string(fallback);
}

std::int64_t KeyValueStore::GetInt(std::string_view key, std::int64_t fallback) const {
  const Value* value = Find(StateOf(this), key);
  const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
  return number ? *number : fallback;
}

namespace {

void Write(KeyValueStore& store, int batchDepth, std::string_view key, std::optional<Value> value) {
  State& state = StateOf(&store);
  if (batchDepth > 0) {
    state.pending[std::string(key)] = std::move(value);
    return;
  }
  const std::string name(key);
  Persist(state, name, value);
  if (value)
    state.values[name] = std::move(*value);
  else
    state.values.erase(name);
}

}  // namespace

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Write(*this, batchDepth_, key, Value(std::string(value)));
}

void KeyValueStore::SetInt(std::string_view key, std::int64_t value) {
  Write(*this, batchDepth_, key, Value(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Write(*this, batchDepth_, key, std::nullopt);
}

void KeyValueStore::DeleteAll() {
  State& state = StateOf(this);
  if (batchDepth_ > 0) {
    state.pending.clear();
    state.deleteAllPending = true;
    return;
  }
  RemoveAllItems(state);
}

std::vector<std::string> KeyValueStore::Keys() const {
  const State& state = StateOf(this);
  std::vector<std::string> keys;
  for (const auto& [key, value] : state.values)
    if (Find(state, key)) keys.push_back(key);
  for (const auto& [key, value] : state.pending)
    if (value && !state.values.count(key)) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void KeyValueStore::BeginTransaction() {
  State& state = StateOf(this);
  if (batchDepth_ > 0) state.savepoints.emplace_back(state.pending, state.deleteAllPending);
  ++batchDepth_;
}

void KeyValueStore::EndTransaction(bool commit) {
  State& state = StateOf(this);
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) {
    if (!commit) std::tie(state.pending, state.deleteAllPending) = state.savepoints.back();
    state.savepoints.pop_back();
    return;
  }
  if (!commit) {
    state.pending.clear();
    state.deleteAllPending = false;
    return;
  }
  if (state.pending.empty() && !state.deleteAllPending) return;
  const std::string journalItem = state.prefix + kJournal;
  bool journaled = false;
  if (!state.prefix.empty()) {
    const std::string journal = JournalOf(state);
    journaled = web_storage_set(journalItem.c_str(), journal.data(), static_cast<int>(journal.size())) != 0;
    if (!journaled) log::Warning("store: no room for the batch's journal; writing it key by key");
  }
  ApplyPending(state);
  if (journaled) web_storage_remove(journalItem.c_str());
}

}  // namespace engine
