// The static face shared by the game's bus (Messenger) and the SDK's bus (PubSub):
// every call forwards to the one EventBus that `Owner::Bus()` returns.
//
//   Messenger::AddListener(EventDefine::START_GAME, this, &BottomBar::OnStartGame);
//   Messenger::RemoveListener(EventDefine::START_GAME, this, &BottomBar::OnStartGame);
//   auto handle = Messenger::AddListener("magic_wand_count_updated", [](int count) { ... });
//   Messenger::RemoveListener("magic_wand_count_updated", handle);
//   Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 1);
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "game/core/EventBus.h"

namespace core {

template <class Owner>
class BusFacade {
 private:
  template <class T>
  static decltype(auto) AsBusArg(const T& value) {
    if constexpr (std::is_same_v<BusArgT<T>, T>)
      return (value);
    else
      return BusArgT<T>(value);
  }

 public:
  using ListenerException = core::ListenerException;
  using BroadcastException = core::BroadcastException;

  template <class... Args>
  static Callback<Args...> AddListener(std::string_view eventType, Callback<Args...> handler) {
    return Owner::Bus().AddListener(eventType, std::move(handler));
  }
  template <class T, class M, std::enable_if_t<std::is_member_function_pointer_v<M>, int> = 0>
  static auto AddListener(std::string_view eventType, T* object, M method) {
    return AddListener(eventType, MemberCallback<M>::type::Bind(object, method));
  }
  template <class F, std::enable_if_t<!IsCallback<std::decay_t<F>>::value, int> = 0>
  static auto AddListener(std::string_view eventType, F&& fn) {
    using Cb = typename CallableCallback<std::decay_t<F>>::type;
    return AddListener(eventType, Cb(std::forward<F>(fn)));
  }

  template <class... Args>
  static void RemoveListener(std::string_view eventType, const Callback<Args...>& handler) {
    Owner::Bus().RemoveListener(eventType, handler);
  }
  template <class T, class M, std::enable_if_t<std::is_member_function_pointer_v<M>, int> = 0>
  static void RemoveListener(std::string_view eventType, T* object, M method) {
    RemoveListener(eventType, MemberCallback<M>::type::Bind(object, method));
  }

  // Broadcast(name), Broadcast(name, a), Broadcast(name, a, b), Broadcast(name, a, b, c).
  // The signature is the arguments' types; a text literal counts as std::string.
  // Give the types explicitly when they differ: Broadcast<long>(name, 5).
  template <class... Args>
  static void Broadcast(std::string_view eventType, const Args&... args) {
    static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");
    Owner::Bus().template Broadcast<BusArgT<Args>...>(eventType, AsBusArg(args)...);
  }

  // Adds (`on`) or removes an object's listener; a signature that disagrees with the
  // listeners already on the event is logged, naming `who`, instead of thrown, so one
  // wrong listener never stops its owner's start or teardown. False when it was refused.
  template <class T, class M, std::enable_if_t<std::is_member_function_pointer_v<M>, int> = 0>
  static bool ListenOrLog(bool on, std::string_view eventType, T* object, M method, std::string_view who) {
    try {
      if (on)
        AddListener(eventType, object, method);
      else
        RemoveListener(eventType, object, method);
      return true;
    } catch (const std::exception& e) {
      engine::log::Error(std::string(who) + ": cannot listen to " + std::string(eventType) + ": " + e.what());
      return false;
    }
  }

  static void MarkAsPermanent(std::string_view eventType) { Owner::Bus().MarkAsPermanent(eventType); }
  static void Cleanup() { Owner::Bus().Cleanup(); }
  static void PrintEventTable() { Owner::Bus().PrintEventTable(); }
};

}  // namespace core
