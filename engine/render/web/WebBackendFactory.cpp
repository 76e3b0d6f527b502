#include "engine/base/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/web/WebBackend.h"

namespace engine {

// The browser build has one backend: the page's canvas.
std::unique_ptr<Backend> CreateBackend(const std::string& name, const BackendOptions& options) {
  if (name == "web") return WebBackend::Create(options);
  log::Error("render: unknown backend '" + name + "' (the browser build has only \"web\")");
  return nullptr;
}

}  // namespace engine
