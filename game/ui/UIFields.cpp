/*
 * Null-tolerant helpers that turn a layout field into a node, button or text and then write to it,
 * so a dialog works with a layout that lacks some parts.
 */
#include "game/ui/UIFields.h"

#include <nlohmann/json.hpp>

namespace UITesvo {

engine::Node* OptionalNode(const engine::Behaviour& b, const char* field) {
  if (!b.Fields().contains(field)) return nullptr;
  return b.FieldNode(field);
}

engine::Button* ButtonField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  // Null also when the node exists but carries no Button, so callers need just one test.
  return n ? n->GetComponent<engine::Button>() : nullptr;
}

engine::Text* TextField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<engine::Text>() : nullptr;
}

void SetTextOf(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

void SetActiveOf(engine::Node* node, bool active) {
  if (node) node->SetActive(active);
}

void SetActiveOf(engine::Behaviour* b, bool active) {
  if (b) b->node()->SetActive(active);
}

}  // namespace UITesvo
