/*
 * Implements the part of a behaviour that reacts to its node's state: enabling, starting routines,
 * queuing destruction and reading layout fields. Activation and destruction are handed to
 * SceneManager, while disabling calls OnDisable directly.
 */
#include "engine/scene/Behaviour.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Behaviour::Behaviour() = default;
// Defined here because destroying the unique_ptr member needs the complete JSON type, which the
// header only forward-declares.
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!node_) return;
  if (enabled)
    SceneManager::Get().Activate(this);
  else if (enabledCalled_) {
    // Cleared before the hook runs, so a nested disable cannot call OnDisable twice. A behaviour
    // whose OnEnable has not run gets no OnDisable.
    enabledCalled_ = false;
    OnDisable();
  }
  Idle::MarkDirty();
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy_ && !destroyPending_ && !node_->destroyPending_;
}

void Behaviour::Destroy(Behaviour* behaviour) {
  if (behaviour) SceneManager::Get().QueueDestroy(behaviour);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
  // enabled_ is not tested: a disabled behaviour on an active node may still start routines.
  if (!node_ || !node_->activeInHierarchy_ || destroyPending_ || node_->destroyPending_) {
    log::Warning("StartCoroutine: '" + (node_ ? node_->Path() : std::string("?")) +
                 "' is inactive or destroyed; the routine does not run");
    return 0;
  }
  return routines_.Start(std::move(routine));
}

const nlohmann::json& Behaviour::Fields() const {
  static const nlohmann::json empty = nlohmann::json::object();
  return fields_ ? *fields_ : empty;
}

void Behaviour::SetFields(const nlohmann::json& fields) {
  fields_ = std::make_unique<nlohmann::json>(fields);
}

Node* Behaviour::FieldNode(std::string_view field) const {
  const nlohmann::json& f = Fields();
  const auto it = f.find(std::string(field));
  // A value that is not a string counts as missing. The behaviour must already be attached, since
  // node_ is used unchecked.
  if (it == f.end() || !it->is_string()) {
    log::Warning("field '" + std::string(field) + "' missing on '" + node_->Path() + "'");
    return nullptr;
  }
  Node* found = node_->Find(it->get<std::string>());
  if (!found)
    log::Warning("field '" + std::string(field) + "': no node '" + it->get<std::string>() + "' under '" +
                 node_->Path() + "'");
  return found;
}

}  // namespace engine
