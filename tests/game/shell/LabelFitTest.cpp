// Every text of the main scene, its bars and its dialogs fits its box in every language
// of the table and in both orientations, measured with the real fonts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/render/Backend.h"
#include "engine/ui/Text.h"
#include "game/custom/Localization.h"
#include "tests/game/shell/MainSceneFixture.h"

namespace UITesvo::testing {
namespace {

// A renderer that measures with the shipped fonts. It lives for the whole process: the
// text layer keeps per-renderer font state.
engine::Renderer& MeasuringRenderer() {
  static std::unique_ptr<engine::Backend> backend = [] {
    engine::BackendOptions options;
    options.width = 64;
    options.height = 64;
    options.captureFrames = true;
    return engine::CreateBackend("null", options);
  }();
  return backend->GetRenderer();
}

// Landscape copies of screens are the layouts whose names end in "_L".
bool InLandscapeCopy(const engine::Node* node) {
  for (; node; node = node->Parent()) {
    const std::string& name = node->Name();
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "_L") == 0) return true;
  }
  return false;
}

// The texts of this orientation's copies that run out of their boxes, one line each.
std::string Overflows(int orientation, const std::string& language) {
  std::ostringstream out;
  for (engine::Text* text : engine::SceneManager::Get().FindObjectsOfType<engine::Text>(true)) {
    const engine::Node* node = text->node();
    if (text->text().empty() || InLandscapeCopy(node) != (orientation == 1)) continue;
    const engine::RectF r = node->Rect();
    if (r.w <= 0 || r.h <= 0) continue;  // sized by its content
    const engine::Vec2 used = text->MeasureIn(MeasuringRenderer(), {r.w, r.h});
    if (used.x <= r.w + 1 && used.y <= r.h + 1) continue;
    out << "  " << language << " " << node->Path() << " \"" << text->text() << "\": " << used.x << " x "
        << used.y << " in " << r.w << " x " << r.h << "\n";
  }
  return out.str();
}

using LabelFitTest = MainSceneTest;

TEST_F(LabelFitTest, EveryLabelFitsItsBoxInEveryLanguageAndOrientation) {
  OpenGame();
  game::Localization* l10n = game::Localization::Instance();
  ASSERT_EQ(l10n->Languages().size(), 11u);
  for (int orientation = 0; orientation < 2; ++orientation) {
    if (orientation == 1) host->Resize({1280, 720});
    host->Frame(3);
    std::string overflows;
    for (const std::string& language : l10n->Languages()) {
      l10n->ChangeLanguage(language);
      host->Frame(2);
      overflows += Overflows(orientation, language);
    }
    EXPECT_EQ(overflows, "") << (orientation ? "landscape" : "portrait") << ":\n" << overflows;
  }
}

}  // namespace
}  // namespace UITesvo::testing
