// The card table on the engine: the scene behaviour that owns the controller, the views
// of the cards, piles and hint frame, and the "Main" scene factory.
//
// app/ starts the game with:
//   game::RegisterTableScenes();                 // once, before the first frame
//   engine::SceneManager::Get().LoadScene("Main");
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "game/control/GameControl.h"
#include "game/core/Callback.h"

namespace game {

class CardView;

// The card faces of one theme, by the sprite name patterns of the card.
struct CardTheme {
  std::string pokerFront = "classic", pokerColor = "classic_suit", pokerBack = "classic",
              pokerNumber = "classic";
  int portrait = 1;

  // Reads the row of `themeId` from the theme table; the classic faces when absent.
  static CardTheme Load(int themeId);
  std::string SuitSprite(int suit) const;  // "{0}_{1}": pokerColor, suit name
  std::string RankSprite(int suit, int rank) const;
  std::string BigSprite(int suit, int rank) const;
  std::string BackSprite() const { return pokerBack + "_back"; }
};

// The scene behaviour of the table ("GameControl" in layouts): builds the controller
// with the real services, mirrors the table into nodes every frame and routes input.
class TableBehaviour : public engine::Behaviour {
 public:
  TableBehaviour();
  ~TableBehaviour() override;

  GameControl& control() { return *control_; }
  engine::SpritePtr Sprite(const std::string& name) const;
  const CardTheme& theme() const { return theme_; }
  // World position of a screen point (the table camera).
  engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void HandleKeys();
  void Subscribe();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<GameControl> control_;
  std::unordered_map<std::string, engine::SpritePtr> spriteByName_;
  CardTheme theme_;
  core::Callback<> quitListener_, themeListener_;
  int wakeSource_ = 0;
  std::vector<engine::Node*> cardNodes_;
};

// Registers the "Main" scene: camera, backdrop, table with its 52 cards.
void RegisterTableScenes();
// Builds the table into `scene` (what the "Main" factory does).
void BuildTableScene(engine::Scene& scene);

}  // namespace game
