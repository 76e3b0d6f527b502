/*
 * Holds the two separate buses as function-local statics, built on first use.
 */
#include "game/core/Messenger.h"

#include "engine/scene/Scene.h"
#include "game/core/PubSub.h"

core::EventBus& Messenger::Bus() {
  static core::EventBus bus;
  return bus;
}

namespace TesvoSDK {
namespace {

engine::Ref<MessengerHelper>& HelperRef() {
  static engine::Ref<MessengerHelper> helper;
  return helper;
}

bool& HelperCreated() {
  static bool created = false;
  return created;
}

}  // namespace

core::EventBus& PubSub::Bus() {
  static core::EventBus bus;
  if (!HelperCreated()) {
    // Set before the node is built, so a nested Bus() call cannot create a second helper.
    HelperCreated() = true;
    engine::Node* node = engine::Node::Create("MessengerHelper");
    HelperRef() = node->AddComponent<MessengerHelper>();
    engine::DontDestroyOnLoad(node);
  }
  return bus;
}

void PubSub::ResetForTesting() {
  Bus().Clear();
  // Cleared after the Bus() call above, which may itself create the helper and set the flag.
  HelperCreated() = false;
  HelperRef() = nullptr;
}

}  // namespace TesvoSDK
