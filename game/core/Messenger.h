// The game's event bus (see EventBus.h for the contract and BusFacade.h for the calls).
#pragma once

#include "game/core/BusFacade.h"

class Messenger : public core::BusFacade<Messenger> {
 public:
  static core::EventBus& Bus();
};
