// The composition root of the main scene: the one place where the rooms of the game
// are joined. Its behaviour ("GameWiring") is the last one the main scene adds, so it
// wakes after the table controller, the screen controller (bars and dialogs built) and
// the SDK start-up, and connects every cross-room slot of the five link tables
// (UIGameLink, AdSdkHooks, GameSdkLink, SelfAdHooks, SelfAdExitHooks) and the table
// controller's screen slots. Nothing assigns a slot after it.
//
// Every slot left at its default is logged by name. Where the wiring is checked
// (debug and test builds) the main scene then refuses to finish loading: the wake
// throws UnconnectedSlots, so a missing connection fails at once instead of quietly
// doing nothing in play. When the main scene goes, every table returns to its defaults.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace UITesvo {
class UIControl;
}

namespace game {

class GameControl;
class TableBehaviour;

class UnconnectedSlots : public std::runtime_error {
 public:
  explicit UnconnectedSlots(std::vector<std::string> slots);
  const std::vector<std::string>& slots() const { return slots_; }

 private:
  std::vector<std::string> slots_;
};

class GameWiring : public engine::Behaviour {
 public:
#ifdef SOLITAIRE_CHECK_WIRING
  static constexpr bool kRefuseUnconnected = true;
#else
  static constexpr bool kRefuseUnconnected = false;
#endif

  // Joins the table, the screen shell and the SDK. Both must belong to one main scene.
  static void Connect(TableBehaviour& table, UITesvo::UIControl& ui);
  // The slots still at their defaults, as "Table.slot" ("UIGameLink.hideCards").
  static std::vector<std::string> Unconnected();
  // Logs each unconnected slot; throws UnconnectedSlots when the build refuses them.
  static void Check();
  // Every table back to its defaults (the main scene is gone; tests).
  static void Disconnect();

  // Runs between connecting and checking (tests cut a slot here to see the check fail).
  std::function<void()> afterConnect;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool connected_ = false;
};

}  // namespace game
