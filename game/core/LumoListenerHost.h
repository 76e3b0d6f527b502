// A behaviour that owns game-bus subscriptions for its object: every listener added
// through it is removed when the behaviour is destroyed, so a destroyed screen never
// receives another event.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "game/core/Messenger.h"

class LumoListenerHost : public engine::Behaviour {
 public:
  // Remembers the pair and subscribes on Messenger. A second listener for the same
  // event replaces (and unsubscribes) the first.
  template <class F>
  void AddListener(const std::string& eventType, F&& handler) {
    RemoveListener(eventType);
    auto cb = Messenger::AddListener(eventType, std::forward<F>(handler));
    delegateList[eventType] = [eventType, cb] { Messenger::RemoveListener(eventType, cb); };
  }
  // The same with an object's member function as the listener.
  template <class T, class M, std::enable_if_t<std::is_member_function_pointer_v<M>, int> = 0>
  void AddListener(const std::string& eventType, T* object, M method) {
    AddListener(eventType, core::MemberCallback<M>::type::Bind(object, method));
  }
  // Unsubscribes and forgets the listener of `eventType`, when remembered.
  void RemoveListener(const std::string& eventType);
  // Unsubscribes every remembered listener; runs when the behaviour is destroyed.
  void ClearListeners();

  // Event name -> how to unsubscribe its listener.
  std::map<std::string, std::function<void()>> delegateList;

 protected:
  void OnDestroy() override { ClearListeners(); }
};
