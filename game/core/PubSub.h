// The SDK's event bus, separate from the game's Messenger. On first use it also
// creates the persistent scene object "MessengerHelper" carrying MessengerHelper.
#pragma once

#include "engine/scene/Behaviour.h"
#include "game/core/BusFacade.h"

namespace TesvoSDK {

class PubSub : public core::BusFacade<PubSub> {
 public:
  static core::EventBus& Bus();
  // Forgets every event and mark (tests); the helper object is created again on next use.
  static void ResetForTesting();
};

// The bus's companion behaviour. It survives scene changes and does nothing else:
// events stay registered across scenes until removed.
class MessengerHelper : public engine::Behaviour {};

}  // namespace TesvoSDK
