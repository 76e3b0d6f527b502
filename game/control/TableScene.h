// The card table on the engine: the scene behaviour that owns the controller, the views
// of the cards, piles and hint frame, and the "Main" scene factory.
//
// app/ starts the game with:
//   game::RegisterTableScenes();                 // once, before the first frame
//   engine::SceneManager::Get().LoadScene("Main");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "game/control/GameControl.h"
#include "game/core/Callback.h"
#include "game/custom/Theme.h"

namespace game {

class CardBase;
class CardView;
class GameControlWandHost;
class MagicWand;

// The pictures of every card of the running theme, looked up once per theme through
// the sprite cache, so drawing a frame never searches sprites by name.
struct CardSkin {
  struct Face {
    engine::SpritePtr rank, suit, large;
  };
  engine::SpritePtr face, back, shadow, hintGlow;
  Face faces[4][13];  // [suit][rank - 1]
  // The face layout: 0 large index (the default), 1 classic with a turned corner index.
  int style = 0;

  // The sprites of `theme`'s families; missing ones stay empty (nothing drawn).
  static CardSkin Of(const Theme& theme, int style);
  const Face& FaceOf(int suit, int rank) const;
};

// The scene behaviour of the table ("GameControl" in layouts): builds the controller
// with the real services, mirrors the table into nodes every frame and routes input.
class TableBehaviour : public engine::Behaviour {
 public:
  TableBehaviour();
  ~TableBehaviour() override;

  GameControl& control() { return *control_; }
  // The magic wand on this table (its button belongs to the screen shell).
  MagicWand* wand() { return wand_.get(); }
  // A table or interface sprite by name: the sprite cache first, then the interface
  // atlas ("UINew/new-UI/<name>"); looked up once per name.
  engine::SpritePtr Sprite(const std::string& name) const;
  const Theme& theme() const { return theme_; }
  const CardSkin& skin() const { return skin_; }
  // Takes the current theme's card pictures (at start and on "theme_changed").
  void Reskin();
  // The node that shows `card` (one of the table's own cards), or none.
  engine::Node* NodeOf(const CardBase* card) const;
  // True while a dialog is open over the table: its keys then belong to the dialog
  // (set by the screen shell; a table without one takes every key).
  std::function<bool()> dialogOpen;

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
  void PlaceCard(engine::Node* n, const CardBase& card, engine::Vec3 uniform);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<GameControl> control_;
  // After the controller: the wand holds it and goes first.
  std::unique_ptr<GameControlWandHost> wandHost_;
  std::unique_ptr<MagicWand> wand_;
  mutable std::unordered_map<std::string, engine::SpritePtr> spriteByName_;
  Theme theme_;
  CardSkin skin_;
  int cardStyle_ = 0;
  core::Callback<> quitListener_, themeListener_, cardBackListener_, rateFinishListener_;
  core::Callback<int> wandCountListener_;
  core::Callback<bool> showTableListener_;
  int wakeSource_ = 0;
  std::vector<engine::Node*> cardNodes_;
  std::vector<CardView*> cardViews_;
};

// Registers the "Main" scene: camera, backdrop, table with its 52 cards.
void RegisterTableScenes();
// Builds the table into `scene` (what the "Main" factory does).
void BuildTableScene(engine::Scene& scene);

}  // namespace game
