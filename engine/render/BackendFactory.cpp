/*
 * Maps a backend name to a new backend; an unknown name gives nullptr, and so does "sdl" when no
 * window can be opened.
 */
#include "engine/base/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlBackend.h"

namespace engine {

std::unique_ptr<Backend> CreateBackend(const std::string& name, const BackendOptions& options) {
  if (name == "null") return std::make_unique<NullBackend>(options);
  if (name == "sdl") return SdlBackend::Create(options);
  log::Error("render: unknown backend '" + name + "' (use \"sdl\" or \"null\")");
  return nullptr;
}

}  // namespace engine
