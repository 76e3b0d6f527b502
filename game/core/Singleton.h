// A lazily created manager behaviour that lives for the whole process.
//
//   class GameSetting : public Singleton<GameSetting> { ... };
//   GameSetting::Instance()->...
//
// Instance() finds the one object of type T in the loaded scenes, or creates a scene
// object "(singleton) <type name>" carrying a T that survives scene changes. Once any
// T was destroyed (the application is quitting), Instance() logs a warning and answers
// null for the rest of the process. There are two independent copies, the game's
// Singleton<T> and TesvoSDK::Singleton<T>.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/TypeName.h"

namespace core {

struct GameSide {};
struct SdkSide {};

// Every singleton type that was asked for registers how to forget its instance, so a
// test can start again from nothing after SceneManager::Reset().
void RegisterSingletonReset(void (*reset)());
void ResetSingletonsForTesting();

template <class T, class Side>
class BasicSingleton : public engine::Behaviour {
 public:
  static T* Instance();
  static bool ApplicationIsQuitting() { return applicationIsQuitting_; }

 protected:
  BasicSingleton() = default;
  ~BasicSingleton() override {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (static_cast<engine::Behaviour*>(instance_) == static_cast<engine::Behaviour*>(this))
      instance_ = nullptr;
    applicationIsQuitting_ = true;
  }

 private:
  static void Forget() {
    instance_ = nullptr;
    applicationIsQuitting_ = false;
  }

  static inline T* instance_ = nullptr;
  static inline std::recursive_mutex lock_;
  static inline std::atomic<bool> applicationIsQuitting_ = false;
  static inline bool registered_ = false;
};

template <class T, class Side>
T* BasicSingleton<T, Side>::Instance() {
  static const std::string typeName = DottedTypeName(typeid(T));
  if (applicationIsQuitting_) {
    engine::log::Warning("[Singleton] Instance '" + typeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!registered_) {
    registered_ = true;
    RegisterSingletonReset(&Forget);
  }
  if (instance_ == nullptr) {
    const std::vector<T*> found = engine::SceneManager::Get().FindObjectsOfType<T>();
    if (!found.empty()) {
      instance_ = found.front();
      if (found.size() > 1) {
        engine::log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning "
            "the scene might fix it.");
        return instance_;
      }
      engine::log::Info("[Singleton] Using instance already created: " + instance_->node()->Name());
    } else {
      engine::Node* node = engine::Node::Create("(singleton) " + typeName);
      instance_ = node->template AddComponent<T>();
      engine::DontDestroyOnLoad(node);
      engine::log::Debug("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                         node->Name() + "' was created with DontDestroyOnLoad.");
    }
  }
  return instance_;
}

}  // namespace core

template <class T>
using Singleton = core::BasicSingleton<T, core::GameSide>;

namespace TesvoSDK {
template <class T>
using Singleton = core::BasicSingleton<T, core::SdkSide>;
}  // namespace TesvoSDK
