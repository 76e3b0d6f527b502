/*
 * Holds the parts of the bus that need no handler type, so the header's templates can share them
 * across signatures. The throwing functions never return, which lets those templates cast a chain
 * right after the check. The rest works on two shared containers: the chains by event name, and
 * the names that survive a cleanup.
 */
#include "game/core/EventBus.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"
#include "game/core/Format.h"

namespace core {

// The increment comes before the return, so the first id is 1. The atomic counter gives concurrent
// callers different ids.
std::uint64_t NextHandlerId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

void EventBus::ThrowAddMismatch(std::string_view eventType, const std::string& current,
                                const std::string& adding) {
  throw ListenerException(
      Format("Attempting to add listener with inconsistent signature for event type {0}. Current listeners "
             "have type {1} "
             "and listener being added has type {2}",
             eventType, current, adding));
}

void EventBus::ThrowRemoveFromEmpty(std::string_view eventType) {
  throw ListenerException(Format(
      "Attempting to remove listener with for event type \"{0}\" but current listener is null.", eventType));
}

void EventBus::ThrowRemoveMismatch(std::string_view eventType, const std::string& current,
                                   const std::string& removing) {
  throw ListenerException(
      Format("Attempting to remove listener with inconsistent signature for event type {0}. Current "
             "listeners have type "
             "{1} and listener being removed has type {2}",
             eventType, current, removing));
}

void EventBus::ThrowBroadcastMismatch(std::string_view eventType) {
  throw BroadcastException(
      Format("Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.",
             eventType));
}

void EventBus::WarnEmptyHandler(std::string_view eventType) {
  engine::log::Warning("bus: an empty handler for \"" + std::string(eventType) + "\" was not added");
}

// Stores only the name, so an event can be marked before it has listeners. A repeated mark adds a
// duplicate, which Cleanup's search tolerates.
void EventBus::MarkAsPermanent(std::string_view eventType) {
  permanentMessages_.emplace_back(eventType);
}

void EventBus::Cleanup() {
  for (auto it = table_.begin(); it != table_.end();) {
    const bool keep = std::find(permanentMessages_.begin(), permanentMessages_.end(), it->first) !=
                      permanentMessages_.end();
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    it = keep ? std::next(it) : table_.erase(it);
  }
}

void EventBus::PrintEventTable() const {
  engine::log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  // A chain can be null: AddListener creates the entry before it turns away an empty handler.
  for (const auto& [name, chain] : table_)
    engine::log::Info("\t\t\t" + name + "\t\t" + (chain ? chain->SignatureName() : std::string("null")));
  engine::log::Info("\n");
}

std::size_t EventBus::ListenerCount(std::string_view eventType) const {
  auto it = table_.find(eventType);
  return (it == table_.end() || !it->second) ? 0 : it->second->Size();
}

void EventBus::Clear() {
  table_.clear();
  permanentMessages_.clear();
}

}  // namespace core
