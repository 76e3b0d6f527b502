// Layout files: any JSON tree built under the canvas, one frame run over it, and the
// tree destroyed again.
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Made once and never destroyed: the game's buses and singletons are static too,
  // and nothing may outlive them on the way out.
  static engine::TestHost& host = *new engine::TestHost();
  const nlohmann::json tree = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (tree.is_discarded()) return 0;
  if (engine::Node* root = engine::Layout::InstantiateJson(tree, host.Canvas(), "fuzz")) {
    host.Frame();
    engine::Node::Destroy(root);
    host.Frame();
  }
  return 0;
}
