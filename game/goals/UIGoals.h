// The goals screen: the day's missions one row each, with their progress, goal text,
// star reward and a button that either takes the player to a fitting game or collects
// the completed mission's stars; above them the medal panel, whose star flies from the
// collected row to the medal while the experience bar grows (and wraps to the next
// level); and the help pages of the screen.
//
// UIGoals layout fields: ParentBox (parent of the rows), btnHlep, btnClos (buttons),
//   uIMedal (node carrying the UIMedal), desText (the refresh-time text), anim (the
//   dialog's Animator: its "Open" and "Close" states are the screen's way in and out),
//   rowSpacing (number, between rows).
// GoalsItem ("Prefabs/ItemGoals") layout fields: btnGo, btnCompent (buttons), closing
//   (shown once collected), uiBar (the bar's fill), uiProgress, MissionText, RewardText
//   (texts), star (where the star flight starts).
// UIMedal layout fields: medal_Img (image), expProgress_Text, LevelText (texts), expBar
//   (the bar's fill, left-pivoted).
// UIExp ("Prefabs/UIExp"): the flying star, an Animator with "Open" and "Close".
// UIGoalsGuide layout fields: btnClose, btnOk (optional; both close the page).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/goals/Mission.h"
#include "game/stats/ExpManager.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Text;
class Node;
}  // namespace engine

namespace UITesvo {

class UIGoals;

// The flying star of the medal panel.
class UIExp : public engine::Behaviour {
 public:
  // "Open" for 1, "Close" otherwise.
  void PlayAnim(int num);
};

class UIMedal : public engine::Behaviour {
 public:
  static constexpr const char* medal = "medal_lv{0}";
  static constexpr float kBarWidth = 516.f;
  static constexpr float kBarHeight = 36.f;
  static constexpr const char* kStarEffect = "UIExp";

  engine::Image* medal_Img = nullptr;
  engine::Text* expProgress_Text = nullptr;
  engine::Node* expBar = nullptr;
  engine::Text* LevelText = nullptr;

  // Where the flying star is drawn (default: the root of the panel's dialog).
  std::function<engine::Node*()> effectLayer;
  // Finds a medal picture by name (default: the interface atlas, then the engine's search).
  std::function<engine::SpritePtr(const std::string&)> getSprite;

  // Shows the stored level and experience at once (only while the panel is active).
  void UpdateMedal();
  // Pays `value` stars into the statistics record now, then shows it arrive from
  // `start`. The payout never waits for the animation, so closing the screen or
  // quitting during the flight loses nothing.
  game::ExpRewardResult StartExpAnim(engine::Node* start, int value);
  // The animation of a payout already stored (only while the panel is active).
  void PlayExpAnim(engine::Node* start, const game::ExpRewardResult& result);
  bool Animating() const { return flightId_ != 0; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Bind();
  engine::Routine Flight(engine::Ref<engine::Node> start, game::ExpRewardResult result);
  engine::Node* TakeStar();
  void ReleaseStar();
  void FinishFlight();
  // The level, its medal and the bar for `stars` of that level's need.
  void ShowFigures(int level, int stars);
  void SetBar(float width);
  void GrowBar(float width);
  void SetMedalSprite(int level);
  bool bound_ = false;
  engine::RoutineId flightId_ = 0;
  engine::Ref<engine::Node> star_;
};

// One mission row.
class GoalsItem : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "ItemGoals";
  static constexpr float kBarFullWidth = 240.f;

  engine::Button* btnGo = nullptr;
  engine::Button* btnCompent = nullptr;
  engine::Node* closing = nullptr;
  engine::Node* uiBar = nullptr;
  engine::Text* uiProgress = nullptr;
  engine::Text* MissionText = nullptr;
  engine::Text* RewardText = nullptr;
  engine::Node* star = nullptr;
  // A copy of the mission shown; collecting finds the stored one by its id.
  game::MissionSetting missionSetting;
  UIGoals* dialog = nullptr;

  // The bar's size for a progress: the width follows the share done, the height
  // steps down for short bars so their rounded ends keep their shape.
  static engine::Vec2 BarSize(float progress, int baseNum);

  // A row from "Prefabs/ItemGoals" under `parent`; null (logged) when the layout is missing.
  static GoalsItem* Creater(engine::Node* parent, const game::MissionSetting& data, UIGoals* dialog);
  void UpdataMissionData(const game::MissionSetting& ms);
  // Shows the one button (or the collected mark) that fits the mission's state.
  void IsActive();
  void OnBtnGoClick();
  // Collects a completed, uncollected mission once; any other tap does nothing.
  void OnBtnCompentClcik();
  void ShowUIDaiay();

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
};

// A help page of the goals screen (index 0 portrait, 1 landscape).
class UIGoalsGuide : public UIDialog {
 public:
  engine::Button* btnClose = nullptr;
  void OnCloseClick() { Close(false); }

 protected:
  void Awake() override;

 private:
  bool bound_ = false;
};

class UIGoals : public UIDialog {
 public:
  static constexpr const char* kRefreshTime = "13:00";
  static constexpr const char* kRefreshText = "UpdateMissionTime";
  static constexpr const char* kGoalReason = "goal";

  engine::Node* ParentBox = nullptr;
  engine::Button* btnHlep = nullptr;
  engine::Button* btnClos = nullptr;
  UIMedal* uIMedal = nullptr;
  engine::Text* desText = nullptr;
  std::vector<GoalsItem*> items;

  // ---- what the screen asks of the rest of the game (each logs a line until set) ----
  // The running game's type (0 normal, 1 daily, 2 random, 3 vegas); default: the
  // table controller through the game link.
  std::function<int()> currentGameType;
  // Starts a new normal game; default: the game link's new game with an advert.
  std::function<void(const std::string& reason)> startNormalGame;
  // Closes both daily calendars and shows the one of `index` (0 portrait, 1 landscape).
  std::function<void(int index)> showDaily;
  // The stored orientation setting (0 portrait, 1 landscape, 2 follow the device).
  std::function<int()> orientationSetting;
  // The top bar's current layout (0 portrait, 1 landscape); default: the screen's shape.
  std::function<int()> currentLayout;
  // The two help pages [portrait, landscape], set by the screen controller.
  std::array<UIGoalsGuide*, 2> guides{};

  void Init();
  void CarentMissionItem();
  void UpdateMissionItem();
  void OnClose();
  void OnShowGoalsHlep();
  void ShowUIGoalHelp(int index);
  // A completed mission waits to be collected.
  static bool HasUncollected();

 protected:
  void Awake() override;
  void BeforeShow() override;
  void BeforeClose() override;

 private:
  void Bind();
  void ClearItems();
  void LayOutRows();
  bool bound_ = false;
};

// Makes the goals screen's behaviours nameable in layouts (UIGoals, GoalsItem, UIMedal,
// UIExp, UIGoalsGuide, UIGiftProgress, UIGiftGet); once, before they are instantiated.
void RegisterGoalsDialogs();

}  // namespace UITesvo
