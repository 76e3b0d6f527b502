// The level badge of the main screen: the medal of the player's level, the
// experience bar and the level number. Refreshed on its first frame and on every
// "updateMedal" broadcast.
#pragma once

#include <functional>
#include <string>

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Image;
class Text;
class Node;
}  // namespace engine

namespace game {

class TopLevel : public engine::Behaviour {
 public:
  static constexpr const char* medal = "medal_lv{0}";
  static constexpr float kBarWidth = 83.4f;
  static constexpr float kBarHeight = 28.f;

  // What the badge shows for the stored level and experience.
  struct View {
    std::string medalSprite;  // "medal_lv" + the row's medal; empty without a row
    float barWidth = 0;
    float barHeight = kBarHeight;
    std::string levelText;
  };
  static View Compute();

  // Layout fields "medal_Img", "expBar", "LevelText" (child paths); any may be absent.
  engine::Image* medal_Img = nullptr;
  engine::Node* expBar = nullptr;
  engine::Text* LevelText = nullptr;
  // Finds a medal picture by name; the main screen's sprite list when it exists,
  // the engine's sprite search until then.
  std::function<engine::SpritePtr(const std::string&)> getSprite;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void UpdateMedal();

 private:
  void BindFields();
  bool listening_ = false;
};

}  // namespace game
