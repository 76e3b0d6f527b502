// A string-keyed publish/subscribe bus with typed handlers of zero to three arguments.
//
// Each event name has one handler chain; the first listener fixes the chain's
// signature. Adding a handler of another signature, removing from an empty chain or
// with another signature throws ListenerException; broadcasting with another signature
// throws BroadcastException (no handler runs). Broadcasting a name nobody listens to
// does nothing. Delivery is synchronous, in the order handlers were added; a handler
// that throws stops the delivery and the exception reaches the broadcaster. Handlers
// added or removed during a broadcast take effect from the next broadcast.
//
// The game's bus (Messenger) and the SDK's bus (TesvoSDK::PubSub) are two separate
// instances of this class; an event on one never reaches listeners of the other.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "game/core/Callback.h"

namespace core {

class ListenerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BroadcastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EventBus {
 public:
  template <class... Args>
  Callback<Args...> AddListener(std::string_view eventType, Callback<Args...> handler);
  template <class... Args>
  void RemoveListener(std::string_view eventType, const Callback<Args...>& handler);
  template <class... Args>
  void Broadcast(std::string_view eventType, const Args&... args);

  void MarkAsPermanent(std::string_view eventType);
  // Removes every event (with all its handlers) whose name was not marked permanent.
  void Cleanup();
  void PrintEventTable() const;

  bool HasEntry(std::string_view eventType) const { return table_.find(eventType) != table_.end(); }
  // Handlers currently in the event's chain (0 when there is no entry).
  std::size_t ListenerCount(std::string_view eventType) const;
  // Forgets every event and every permanent mark (tests).
  void Clear();

 private:
  struct ChainBase {
    virtual ~ChainBase() = default;
    virtual std::type_index Signature() const = 0;
    virtual std::string SignatureName() const = 0;
    virtual std::size_t Size() const = 0;
  };
  template <class... Args>
  struct Chain final : ChainBase {
    // Replaced, never changed in place, so a broadcast can keep walking its copy.
    std::shared_ptr<const std::vector<Callback<Args...>>> handlers =
        std::make_shared<const std::vector<Callback<Args...>>>();
    std::type_index Signature() const override { return typeid(Callback<Args...>); }
    std::string SignatureName() const override { return Callback<Args...>::SignatureName(); }
    std::size_t Size() const override { return handlers->size(); }
  };
  using Table = std::map<std::string, std::unique_ptr<ChainBase>, std::less<>>;

  [[noreturn]] static void ThrowAddMismatch(std::string_view eventType, const std::string& current,
                                            const std::string& adding);
  [[noreturn]] static void ThrowRemoveFromEmpty(std::string_view eventType);
  [[noreturn]] static void ThrowRemoveMismatch(std::string_view eventType, const std::string& current,
                                               const std::string& removing);
  [[noreturn]] static void ThrowBroadcastMismatch(std::string_view eventType);
  static void WarnEmptyHandler(std::string_view eventType);

  Table table_;
  std::vector<std::string> permanentMessages_;
};

template <class... Args>
Callback<Args...> EventBus::AddListener(std::string_view eventType, Callback<Args...> handler) {
  static_assert(sizeof...(Args) <= 3, "handlers take at most three arguments");
  auto it = table_.find(eventType);
  if (it == table_.end()) it = table_.emplace(std::string(eventType), nullptr).first;
  ChainBase* chain = it->second.get();
  if (chain && chain->Size() > 0 && chain->Signature() != typeid(Callback<Args...>))
    ThrowAddMismatch(eventType, chain->SignatureName(), Callback<Args...>::SignatureName());
  if (!handler) {
    WarnEmptyHandler(eventType);
    return handler;
  }
  if (!chain || chain->Signature() != typeid(Callback<Args...>)) {
    it->second = std::make_unique<Chain<Args...>>();
    chain = it->second.get();
  }
  auto* typed = static_cast<Chain<Args...>*>(chain);
  auto next = std::make_shared<std::vector<Callback<Args...>>>(*typed->handlers);
  next->push_back(handler);
  typed->handlers = std::move(next);
  return handler;
}

template <class... Args>
void EventBus::RemoveListener(std::string_view eventType, const Callback<Args...>& handler) {
  auto it = table_.find(eventType);
  if (it == table_.end()) return;
  ChainBase* chain = it->second.get();
  if (!chain || chain->Size() == 0) ThrowRemoveFromEmpty(eventType);
  if (chain->Signature() != typeid(Callback<Args...>))
    ThrowRemoveMismatch(eventType, chain->SignatureName(), Callback<Args...>::SignatureName());
  auto* typed = static_cast<Chain<Args...>*>(chain);
  const auto& current = *typed->handlers;
  for (std::size_t i = current.size(); i-- > 0;) {
    if (current[i] == handler) {
      auto next = std::make_shared<std::vector<Callback<Args...>>>(current);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      typed->handlers = std::move(next);
      break;
    }
  }
  if (typed->handlers->empty()) table_.erase(it);
}

template <class... Args>
void EventBus::Broadcast(std::string_view eventType, const Args&... args) {
  auto it = table_.find(eventType);
  if (it == table_.end() || !it->second || it->second->Size() == 0) return;
  if (it->second->Signature() != typeid(Callback<Args...>)) ThrowBroadcastMismatch(eventType);
  const auto handlers = static_cast<Chain<Args...>*>(it->second.get())->handlers;
  for (const auto& handler : *handlers) handler(args...);
}

}  // namespace core
