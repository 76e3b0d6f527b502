// Weak references to scene objects: a Ref<T> reads as nullptr once its node or
// behaviour was freed (at the end of the frame it was destroyed in), so tweens, input
// and game code never touch a dead object.
#pragma once

#include <memory>

namespace engine {

// Shared by an object and every Ref to it; expires when the object is destroyed.
using LifeToken = std::shared_ptr<const bool>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
  Ref(U* object) : ptr_(object), life_(object ? object->Life() : std::weak_ptr<const bool>{}) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace engine
