#include "app/demo/DemoScenes.h"

#include <string>

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/time/Idle.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace app::demo {
namespace {

void PlaySound(const std::string& resource) {
  std::optional<std::string> file = engine::Resources::Resolve(resource);
  if (!file) {
    engine::log::Warning("demo: no sound '" + resource + "'");
    return;
  }
  engine::AudioSystem& audio = engine::AudioSystem::Current();
  if (auto clip = audio.LoadClip(*file)) audio.PlayOneShot(clip);
}

std::string nextScene = kMainScene;

// Fills the progress bar while the next scene loads, and lets it in at 90 percent.
class DemoLoading : public engine::Behaviour {
 protected:
  void Start() override {
    bar_ = FieldNode("bar") ? FieldNode("bar")->GetComponent<engine::Image>() : nullptr;
    operation_ = engine::SceneManager::Get().LoadSceneAsync(nextScene);
    operation_->allowSceneActivation = false;
  }
  void Update() override {
    if (!operation_) return;
    if (bar_) bar_->SetFillAmount(operation_->progress / 0.9f);
    if (operation_->progress >= 0.9f) operation_->allowSceneActivation = true;
    // Keep frames coming through the switch: the next scene's first frames must run
    // (and draw) even though nothing in this scene moves.
    engine::Idle::RequestFrame();
  }

 private:
  engine::Image* bar_ = nullptr;
  std::shared_ptr<engine::AsyncOperation> operation_;
};

// A sprite that follows the pointer, lifts while held and settles when let go.
class DemoDraggable : public engine::Behaviour,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& event) override {
    engine::Tweens::KillTarget(node());
    grabOffset_ = node()->AnchoredPosition() - ParentLocal(event.position);
    engine::Tweens::Scale(node(), 1.1f, 0.12f).SetEase(engine::Ease::OutCirc);
  }
  void OnDrag(engine::PointerEventData& event) override {
    node()->SetAnchoredPosition(ParentLocal(event.position) + grabOffset_);
  }
  void OnEndDrag(engine::PointerEventData&) override {
    engine::Tweens::Scale(node(), 1.0f, 0.2f).SetEase(engine::Ease::OutCirc);
    PlaySound("Sound/place_card-wav");
  }

 private:
  engine::Vec2 ParentLocal(engine::Vec2 screen) const {
    return node()->Parent() ? node()->Parent()->ScreenToLocal(screen) : screen;
  }
  engine::Vec2 grabOffset_;
};

// Wires the main scene: the button sends the card home along a curve, the toggle
// mutes the sound, and the status line follows the screen's orientation.
class DemoMain : public engine::Behaviour {
 protected:
  void Awake() override {
    card_ = FieldNode("card");
    button_ = FieldNode("button");
    toggle_ = FieldNode("toggle");
    status_ = FieldNode("status") ? FieldNode("status")->GetComponent<engine::Text>() : nullptr;
    if (engine::Node* button = button_) {
      if (auto* b = button->GetComponent<engine::Button>())
        b->onClick.AddListener([this] { SendCardHome(); });
    }
    if (engine::Node* toggle = toggle_) {
      if (auto* t = toggle->GetComponent<engine::Toggle>()) {
        t->onValueChanged.AddListener([this](bool on) { SetSound(on); });
      }
    }
    listener_ =
        engine::Screen::AddOrientationListener([this](engine::DeviceOrientation) { ShowOrientation(); });
    ShowOrientation();
  }
  void OnDestroy() override { engine::Screen::RemoveOrientationListener(listener_); }

 private:
  void SendCardHome() {
    if (!card_) return;
    engine::Tweens::KillTarget(card_);
    engine::Vec2 from = card_->AnchoredPosition();
    engine::Vec2 bend{(from.x + home_.x) / 2 + 120, std::max(from.y, home_.y) + 160};
    std::vector<engine::Vec3> path = {{bend.x, bend.y, 0}, {home_.x, home_.y, 0}};
    // The path tween moves the local position; anchors are fixed, so local and
    // anchored positions differ by a constant and the card ends exactly at home.
    engine::Vec3 offset = card_->LocalPosition() - engine::Vec3{from.x, from.y, 0};
    for (auto& point : path) point = point + offset;
    engine::Tweens::Path(card_, path, 0.6f, true).SetEase(engine::Ease::OutCirc);
    engine::Tweens::Rotate(card_, card_->LocalRotation() + 360, 0.6f).SetEase(engine::Ease::OutCirc);
    PlaySound("Sound/new_deal-wav");
  }

  void SetSound(bool on) {
    engine::AudioSystem::Current().SetMuted(!on);
    SetStatus(on ? "Sound on" : "Sound off");
    if (on) PlaySound("Sound/undo");
  }

  // Portrait stacks the card above the controls; landscape sets them side by side.
  void ArrangeFor(bool portrait) {
    home_ = portrait ? engine::Vec2{0, 80} : engine::Vec2{-250, -40};
    if (button_) button_->SetAnchoredPosition(portrait ? engine::Vec2{0, 230} : engine::Vec2{250, 300});
    if (toggle_) toggle_->SetAnchoredPosition(portrait ? engine::Vec2{0, 110} : engine::Vec2{250, 180});
    if (!card_) return;
    if (!arranged_) {
      card_->SetAnchoredPosition(home_);
    } else {
      engine::Tweens::KillTarget(card_);
      engine::Tweens::MoveAnchored(card_, home_, 0.3f).SetEase(engine::Ease::OutCirc);
    }
    arranged_ = true;
  }

  void ShowOrientation() {
    bool portrait = engine::Screen::Orientation() == engine::ScreenOrientation::Portrait;
    ArrangeFor(portrait);
    std::string text = std::string(portrait ? "Portrait" : "Landscape") + " " +
                       std::to_string(engine::Screen::Width()) + "x" +
                       std::to_string(engine::Screen::Height());
    engine::log::Info("demo: orientation " + text);
    SetStatus("<color=#ffd54f>" + text + "</color>");
  }

  void SetStatus(const std::string& text) {
    if (status_) status_->SetText(text);
  }

  engine::Node* card_ = nullptr;
  engine::Node* button_ = nullptr;
  engine::Node* toggle_ = nullptr;
  engine::Text* status_ = nullptr;
  bool arranged_ = false;
  engine::Vec2 home_;
  int listener_ = 0;
};

REGISTER_BEHAVIOUR(DemoLoading);
REGISTER_BEHAVIOUR(DemoDraggable);
REGISTER_BEHAVIOUR(DemoMain);

}  // namespace

void RegisterScenes(const char* next) {
  nextScene = next;
  auto& scenes = engine::SceneManager::Get();
  scenes.RegisterScene(kLoadingScene,
                       [](engine::Scene&) { engine::Layout::Instantiate("Prefabs/DemoLoading"); });
  scenes.RegisterScene(kMainScene, [](engine::Scene&) { engine::Layout::Instantiate("Prefabs/DemoMain"); });
}

}  // namespace app::demo
