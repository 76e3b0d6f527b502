// A bus handler with an identity, so a handler can be removed again.
//
// Two ways to make one:
//  - from an object and one of its member functions: Callback<int>::Bind(this,
//    &Foo::OnCount). Two callbacks bound to the same object and member are equal, so
//    the usual pattern works:  AddListener(name, this, &Foo::OnCount) when created,
//    RemoveListener(name, this, &Foo::OnCount) when destroyed;
//  - from any callable (a lambda): each construction gets a fresh identity, which its
//    copies share. Keep the callback (AddListener returns it) to remove it later.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "game/core/TypeName.h"

namespace core {

struct HandlerKey {
  const void* object = nullptr;
  std::uint64_t id = 0;  // lambdas: a process-wide serial; members: 0
  std::array<unsigned char, 2 * sizeof(void*)> method{};
  bool operator==(const HandlerKey&) const = default;
};

std::uint64_t NextHandlerId();

template <class... Args>
class Callback {
 public:
  using Function = std::function<void(const Args&...)>;

  Callback() = default;
  template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                          std::is_invocable_v<F&, const Args&...>,
                                      int> = 0>
  Callback(F&& fn) : fn_(std::forward<F>(fn)) {
    key_.id = NextHandlerId();
  }

  template <class T, class M>
  static Callback Bind(T* object, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    static_assert(sizeof(M) <= sizeof(HandlerKey::method), "member pointer too large");
    Callback cb;
    cb.fn_ = [object, method](const Args&... args) { (object->*method)(args...); };
    cb.key_.object = object;
    std::memcpy(cb.key_.method.data(), &method, sizeof(M));
    return cb;
  }

  void operator()(const Args&... args) const { fn_(args...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(const Callback& other) const { return key_ == other.key_; }
  const HandlerKey& Key() const { return key_; }

  // "Callback", "Callback<int>", "Callback<std::string, bool>".
  static std::string SignatureName() {
    if constexpr (sizeof...(Args) == 0) {
      return "Callback";
    } else {
      std::string name = "Callback<";
      bool first = true;
      ((name += (first ? "" : ", ") + TypeName<Args>(), first = false), ...);
      return name + ">";
    }
  }

 private:
  Function fn_;
  HandlerKey key_;
};

// The callback type of a member function: void (T::*)(const std::string&, int) gives
// Callback<std::string, int>.
template <class M>
struct MemberCallback;
template <class T, class R, class... P>
struct MemberCallback<R (T::*)(P...)> {
  using type = Callback<std::decay_t<P>...>;
};
template <class T, class R, class... P>
struct MemberCallback<R (T::*)(P...) const> {
  using type = Callback<std::decay_t<P>...>;
};

// The callback type of a non-generic lambda or function object.
template <class F>
struct CallableCallback : CallableCallback<decltype(&std::decay_t<F>::operator())> {};
template <class C, class R, class... P>
struct CallableCallback<R (C::*)(P...) const> {
  using type = Callback<std::decay_t<P>...>;
};
template <class C, class R, class... P>
struct CallableCallback<R (C::*)(P...)> {
  using type = Callback<std::decay_t<P>...>;
};
template <class R, class... P>
struct CallableCallback<R (*)(P...)> {
  using type = Callback<std::decay_t<P>...>;
};

template <class T>
struct IsCallback : std::false_type {};
template <class... A>
struct IsCallback<Callback<A...>> : std::true_type {};

// Broadcast argument types: texts given as literals or char pointers count as std::string.
template <class T>
using BusArgT =
    std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                       std::string, std::decay_t<T>>;

}  // namespace core
