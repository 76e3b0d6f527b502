// One frame of a busy screen: update, late update, routines, tweens, animators and
// drawing to a recording (null) renderer, for a scene of 80 sprites, 20 texts and 30
// running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace {

// Gives the update and late update passes something to do; the turn also changes the node in each
// frame.
class Spinner : public engine::Behaviour {
 protected:
  void Update() override { node()->SetLocalRotation(node()->LocalRotation() + 1); }
  void LateUpdate() override { ++ticks_; }

 private:
  int ticks_ = 0;
};

// All eighty cards share one sprite and texture. The table is created on its own, while the labels
// and the pulsing node hang under the host's canvas.
void BuildScene(engine::TestHost& host) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "card";
  sprite->texture = std::make_shared<engine::Texture>("card.png", engine::Vec2{128, 176});
  sprite->rect = {0, 0, 128, 176};
  sprite->pixelsPerUnit = 100;
  engine::Node* table = engine::Node::Create("Table");
  for (int i = 0; i < 80; ++i) {
    engine::Node* card = table->CreateChild("card" + std::to_string(i));
    // Ten columns by eight rows, using integer division for the row: card 37 is column 7, row 3,
    // at about (0.4, -0.2).
    card->SetLocalPosition({-1.f + (i % 10) * 0.2f, -0.8f + (i / 10) * 0.2f, 0});
    card->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    // Picks cards 0, 8, up to 72, ten in all; the first four of them also carry a tween.
    if (i % 8 == 0) card->AddComponent<Spinner>();
    if (i < 30)
      engine::Tweens::MoveLocalX(card, card->LocalPosition().x + 0.5f, 1.0f)
          .SetLoops(-1, true)
          .SetEase(engine::Ease::InOutQuad);
  }
  engine::Node* canvas = host.Canvas();
  for (int i = 0; i < 20; ++i) {
    engine::Node* label = canvas->CreateChild("label" + std::to_string(i));
    label->SetSizeDelta({300, 40});
    // Labels run from y -600 to 540 in steps of 60, which leaves 20 units between boxes 40 high.
    label->SetAnchoredPosition({0, -600.f + i * 60});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 28;
    text->SetText("Score <color=#ffcc00>" + std::to_string(i * 120) + "</color> moves " + std::to_string(i));
  }
  // The scale track ends on the value it starts with, so the loop repeats without a jump.
  auto clip = engine::AnimationClip::FromJson(nlohmann::json::parse(R"({"length": 1, "loop": true, "tracks": [
        {"path": "", "property": "scale", "keys": [[0, 1], [0.5, 1.1], [1, 1]]}]})"),
                                              "pulse");
  auto* animator = canvas->CreateChild("pulse")->AddComponent<engine::Animator>();
  animator->AddState("Pulse", clip);
  animator->Play("Pulse");
}

void BM_Frame(benchmark::State& state) {
  engine::TestHost host;
  BuildScene(host);
  // Two frames run before the timed loop, so work done only in a scene's first frames stays out of
  // the measurement.
  host.Frame(2);
  for (auto _ : state) host.Frame();
  state.counters["draws"] = static_cast<double>(host.Renderer().Draws().size());
}
BENCHMARK(BM_Frame);

}  // namespace

BENCHMARK_MAIN();
