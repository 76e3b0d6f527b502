// Looking up a dialog's parts from its layout fields (child paths).
#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace UITesvo {

// The node a field names; null (without a log line) when the field is absent.
engine::Node* OptionalNode(const engine::Behaviour& b, const char* field);
engine::Button* ButtonField(const engine::Behaviour& b, const char* field);
engine::Text* TextField(const engine::Behaviour& b, const char* field);
// Adds `fn` to the click of the button a field names; false when there is none.
template <class F>
bool WireButton(const engine::Behaviour& b, const char* field, F&& fn) {
  engine::Button* button = ButtonField(b, field);
  if (!button) return false;
  button->onClick.AddListener(std::forward<F>(fn));
  return true;
}
void SetTextOf(engine::Text* text, const std::string& value);
void SetActiveOf(engine::Node* node, bool active);
void SetActiveOf(engine::Behaviour* b, bool active);

}  // namespace UITesvo
