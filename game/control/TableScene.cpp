#include "game/control/TableScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/table/CardPiles.h"

namespace game {

namespace {

const char* LowerSuit(int suit) {
  static const char* names[] = {"diamonds", "hearts", "spades", "clubs"};
  return names[std::clamp(suit, 0, 3)];
}

std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

void DrawSprite(engine::DrawContext& ctx, const engine::SpritePtr& sprite, const engine::RectF& local,
                engine::Color tint = engine::Color::White()) {
  if (!ctx.renderer || !sprite || !sprite->texture) return;
  engine::TextureId tex = sprite->texture->Acquire(*ctx.renderer);
  if (!tex) return;
  tint.a *= ctx.alpha;
  ctx.renderer->DrawTexture(tex, sprite->rect, ctx.QuadOf(local), tint);
}

// Card rectangle in table units around the card's centre.
constexpr engine::RectF kCardRect{-48, -67, 96, 134};

// The game's store through the saved-data facade.
class StoreAdapter : public SaveStore {
 public:
  std::string GetString(const std::string& key) override { return core::LoadText(key); }
  void SetString(const std::string& key, const std::string& value) override { core::StoreText(key, value); }
  void Batch(const std::function<void()>& writes) override { engine::KeyValueStore::Default().Batch(writes); }
};

// The running game's account: the game's Stats singleton (a local account when it is
// gone, as while the application quits).
class StatsAdapter : public GameStats {
 public:
  int Move2Site() override { return S() ? S()->Move2Site() : fallback_.Move2Site(); }
  int MoveOutSite() override { return S() ? S()->MoveOutSite() : fallback_.MoveOutSite(); }
  int FlipCard() override { return S() ? S()->FlipCard() : fallback_.FlipCard(); }
  int DrawCard() override { return S() ? S()->DrawCard() : fallback_.DrawCard(); }
  void AddMoves() override { S() ? S()->AddMoves() : fallback_.AddMoves(); }
  void MinusScore(int v) override { S() ? S()->MinusScore(v) : fallback_.MinusScore(v); }
  int Score() const override { return S() ? S()->score : fallback_.Score(); }
  int Moves() const override { return S() ? S()->moves : fallback_.Moves(); }
  void Reset() override { S() ? S()->Reset() : fallback_.Reset(); }
  void Pause() override { S() ? S()->Pause() : fallback_.Pause(); }
  bool Counting() const override { return S() ? (!S()->pause && S()->startTime != 0) : fallback_.Counting(); }
  void SetReason(const std::string& r) override {
    if (S()) S()->reason = r;
  }
  std::string ToJsonString() const override { return S() ? S()->ToJsonString() : fallback_.ToJsonString(); }
  bool FromJsonString(const std::string& t) override {
    return S() ? S()->FromJsonString(t) : fallback_.FromJsonString(t);
  }

 private:
  static game::Stats* S() { return game::Stats::Instance(); }
  BasicGameStats fallback_;
};

// The persistent records: DataStatistics and the draw modes' totals.
class RecordsAdapter : public ProgressRecords {
 public:
  int WinTimes() const override { return D() ? D()->winTimes() : 0; }
  int DifficultyPoint() const override { return D() ? D()->GetDifficultyPoint() : -1; }
  int Protect() const override { return D() ? D()->DP_PROTECT : 3; }
  int DpUp() const override { return D() ? D()->DP_UP : 20; }
  int DpDown() const override { return D() ? D()->DP_DOWN : -60; }
  void UpdateDifficultyPoint(int delta) override {
    if (D()) D()->UpdateDifficultyPoint(delta);
  }
  void SetLastPlayRoundId(int id) override {
    if (D()) D()->SetLastRoundId(id);
  }
  void RecordLostGame(int cardMode) override {
    if (auto* t = game::TotalStats::Instance()) t->SetGameStats(cardMode, false, 0, 0, 0);
  }
  void SetWinResult(bool daily) override {
    if (D()) D()->SetWinResult(daily);
  }

 private:
  static game::DataStatistics* D() { return game::DataStatistics::Instance(); }
};

}  // namespace

// ---------------------------------------------------------------- theme

CardTheme CardTheme::Load(int themeId) {
  CardTheme t;
  auto text = engine::Resources::LoadText("Levels/theme");
  if (!text) return t;
  std::stringstream lines(*text);
  std::string line;
  std::getline(lines,
               line);  // header: id,pokerFront,pokerColor,pokerBack,background,pokerNumber,thumbnail,portrait
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) f.push_back(cell);
    if (f.size() < 8 || f[0] != std::to_string(themeId)) continue;
    t.pokerFront = f[1];
    t.pokerColor = f[2];
    t.pokerBack = f[3];
    t.pokerNumber = f[5];
    t.portrait = f[7] == "1" ? 1 : 0;
    return t;
  }
  engine::log::Warning("marrowby: theme " + std::to_string(themeId) + " not found; classic cards");
  return t;
}

std::string CardTheme::SuitSprite(int suit) const {
  return pokerColor + "_" + LowerSuit(suit);
}
std::string CardTheme::RankSprite(int suit, int rank) const {
  return pokerNumber + (suit <= 1 ? "_red_" : "_black_") + TwoDigits(rank);
}
std::string CardTheme::BigSprite(int suit, int rank) const {
  if (rank >= 11 && portrait == 1) return pokerFront + "_" + LowerSuit(suit) + "_" + std::to_string(rank);
  return pokerFront + "_" + LowerSuit(suit);
}

// ---------------------------------------------------------------- views

// A card's picture, centred `at` (table units) in the node's space.
void DrawCardFace(engine::DrawContext& ctx, const TableBehaviour& table, const CardBase& card,
                  engine::Vec2 at) {
  auto r = [&](float x, float y, float w, float h) { return engine::RectF{at.x + x, at.y + y, w, h}; };
  const CardTheme& th = table.theme();
  if (card.shadows()) DrawSprite(ctx, table.Sprite("card_shadow"), r(-53, -74, 106, 144));
  if (!card.flip()) {
    DrawSprite(ctx, table.Sprite(th.BackSprite()), r(-48, -67, 96, 134));
    return;
  }
  DrawSprite(ctx, table.Sprite("card_face"), r(-48, -67, 96, 134));
  DrawSprite(ctx, table.Sprite(th.RankSprite(card.suit, card.rank)), r(-46, 31, 34, 34));
  DrawSprite(ctx, table.Sprite(th.SuitSprite(card.suit)), r(-42, 6, 24, 24));
  DrawSprite(ctx, table.Sprite(th.BigSprite(card.suit, card.rank)), r(-34, -62, 68, 68));
}

// One card on the table: draws the model card and takes the pointer.
class CardView : public engine::Behaviour,
                 public engine::PointerClickHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
 public:
  TableBehaviour* table = nullptr;
  CardBase* card = nullptr;

  void OnPointerClick(engine::PointerEventData&) override { table->control().table().TapCard(card); }
  void OnBeginDrag(engine::PointerEventData& e) override {
    table->control().table().BeginDrag(card, table->ScreenToWorld(e.pressPosition));
  }
  // The engine hands over at most one drag step per pointer per frame (the latest position).
  void OnDrag(engine::PointerEventData& e) override {
    table->control().table().Drag(card, table->ScreenToWorld(e.position));
  }
  void OnEndDrag(engine::PointerEventData&) override { table->control().table().EndDrag(card); }

  bool IsRaycastTarget() const override { return card && card->visible(); }

  void Draw(engine::DrawContext& ctx) override {
    if (card && card->visible()) DrawCardFace(ctx, *table, *card, {0, 0});
  }
};

// A pile's empty place: the outline of the stock, a foundation or a column. A click
// on the stock's place turns the waste over.
class PileView : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  TableBehaviour* table = nullptr;
  CardSlot* pile = nullptr;
  std::string sprite;

  void OnPointerClick(engine::PointerEventData&) override {
    if (pile->anchorIndex == 6) table->control().table().PressStock();
  }

  bool IsRaycastTarget() const override { return pile && pile->anchorIndex == 6; }
  void Draw(engine::DrawContext& ctx) override { DrawSprite(ctx, table->Sprite(sprite), kCardRect); }
};

// The copies a button hint glides to their target, drawn at their world positions
// (the node sits at the origin, scaled to table units).
class HintCopiesView : public engine::Behaviour {
 public:
  TableBehaviour* table = nullptr;
  void Draw(engine::DrawContext& ctx) override {
    float unit = table->control().table().unit;
    for (const auto& copy : table->control().hintCtrl.cardList) {
      engine::Vec3 p = copy->GetPosition();
      DrawCardFace(ctx, *table, *copy, {p.x / unit, p.y / unit});
    }
  }
};

// The hint frame.
class HintView : public engine::Behaviour {
 public:
  TableBehaviour* table = nullptr;
  void Draw(engine::DrawContext& ctx) override {
    const UIHint& h = table->control().uiHint;
    if (!h.show) return;
    float a = 1;
    if (h.playAni) a = 0.55f + 0.45f * std::sin(static_cast<float>(engine::Time::Elapsed()) * 6.0f);
    DrawSprite(ctx, table->Sprite("card_glow_hint"), {-h.size.x / 2, -h.size.y / 2, h.size.x, h.size.y},
               {1, 1, 1, a});
  }
};

// The auto-complete offer: a play button under the table while the offer stands.
class AutoCompleteView : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  TableBehaviour* table = nullptr;
  bool IsRaycastTarget() const override { return table->control().uiAutoComplete.IsShow(); }
  void OnPointerClick(engine::PointerEventData&) override { table->control().AcceptAutoComplete(); }
  void Draw(engine::DrawContext& ctx) override {
    if (table->control().uiAutoComplete.IsShow())
      DrawSprite(ctx, table->Sprite("btn_play"), {-56, -56, 112, 112});
  }
};

// Game events onto the game bus. A listener that disagrees with an event's signature
// makes the bus throw; that is logged here and never stops the table.
void BroadcastOnBus(const std::string& event, int value) {
  try {
    if (event == "CollectingCard" || event == "deal_info") {
      Messenger::Broadcast(event, value);
    } else {
      Messenger::Broadcast(event);
    }
  } catch (const std::exception& e) {
    engine::log::Error("marrowby: broadcast of " + event + " failed: " + e.what());
  }
}

// The backdrop, stretched over the camera's view.
class BackdropView : public engine::Behaviour {
 public:
  engine::SpritePtr sprite;
  void Draw(engine::DrawContext& ctx) override {
    engine::RectF view = engine::Camera::Main().ViewRect();
    // The picture covers the view, keeping its aspect.
    if (!sprite) return;
    engine::Vec2 size = sprite->Size();
    float s = std::max(view.w / size.x, view.h / size.y);
    DrawSprite(ctx, sprite, {-size.x * s / 2, -size.y * s / 2, size.x * s, size.y * s});
  }
};

// ---------------------------------------------------------------- table behaviour

struct TableBehaviour::Impl {
  StoreAdapter store;
  StatsAdapter stats;
  RecordsAdapter records;
  TableSettings settings;
  SolvableData deals;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
  std::vector<std::pair<PileView*, CardSlot*>> piles;
  engine::Node* hintNode = nullptr;
  engine::Node* offerNode = nullptr;
  engine::Node* copiesNode = nullptr;
  std::vector<size_t> drawOrder;
  bool offerShown = false;
  int settingsAge = 0;

  void ReadSettings() {
    const game::GameSetting* g = game::GameSetting::Instance();
    if (!g) return;
    settings.cardMode = g->cardMode;
    settings.hint = g->hint;
    settings.sound = g->sound;
    settings.leftHanded = g->leftHanded;
  }

  void Play(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) {
      std::shared_ptr<engine::AudioClip> clip;
      if (auto path = engine::Resources::Resolve("Sound/" + name))
        clip = engine::AudioSystem::Current().LoadClip(*path);
      it = clips.emplace(name, clip).first;
    }
    if (it->second) engine::AudioSystem::Current().PlayOneShot(it->second);
  }
};

TableBehaviour::TableBehaviour() = default;
TableBehaviour::~TableBehaviour() = default;

engine::SpritePtr TableBehaviour::Sprite(const std::string& name) const {
  auto it = spriteByName_.find(name);
  return it == spriteByName_.end() ? nullptr : it->second;
}

engine::Vec3 TableBehaviour::ScreenToWorld(engine::Vec2 screen) const {
  return engine::Camera::Main().ScreenToWorldPoint(screen);
}

void TableBehaviour::Awake() {
  impl_ = std::make_unique<Impl>();
  impl_->ReadSettings();
  auto text = [](const char* path) { return engine::Resources::LoadText(path).value_or(""); };
  impl_->deals.Load(text("Levels/dailyLevel"), text("Levels/randomLevel"), text("Levels/levels"));
  if (!impl_->deals.Loaded())
    engine::log::Warning("marrowby: no deal tables found; shuffled deals are dealt");
  GameControl::Services services{impl_->store, impl_->stats, impl_->records, impl_->settings, impl_->deals};
  services.playSound = [this](const std::string& name) { impl_->Play(name); };
  services.broadcast = BroadcastOnBus;
  control_ = std::make_unique<GameControl>(services);
  if (node()->Find("Portrait")) control_->layout().LoadFrom(*node());
  const nlohmann::json& f = Fields();
  if (f.is_object() && f.contains("cardWidth") && f.contains("cardHeight") && f["cardWidth"].is_number() &&
      f["cardHeight"].is_number())
    control_->table().cardSize = {f["cardWidth"].get<float>(), f["cardHeight"].get<float>()};
  // Sprites by name, looked up once: a name that two sprites share maps to none, so a
  // duplicated sprite shows nothing rather than the wrong picture.
  for (const char* folder : {"Textures/UI", "UINew"}) {
    for (const engine::SpritePtr& sp : engine::Resources::LoadAllSprites(folder)) {
      auto [it, fresh] = spriteByName_.emplace(sp->name, sp);
      if (!fresh) it->second = nullptr;
    }
  }
  const game::GameSetting* setting = game::GameSetting::Instance();
  theme_ = CardTheme::Load(setting ? setting->themeId : 1);
  Subscribe();
  // The controller's timers and motions keep the frame loop awake while they run.
  wakeSource_ = engine::Idle::AddWakeSource([this] { return control_ ? control_->SecondsUntilDue() : 1e9; });

  Table& table = control_->table();
  auto addPile = [&](CardSlot* pile, const char* sprite) {
    engine::Node* n = node()->CreateChild(pile->type);
    n->SetSize({96, 134});
    auto* v = n->AddComponent<PileView>();
    v->table = this;
    v->pile = pile;
    v->sprite = sprite;
    impl_->piles.emplace_back(v, pile);
  };
  addPile(table.cardDeck(), "slot_deck");
  for (CardSite* s : table.cardSiteList()) addPile(s, "slot_site");
  for (CardAnchor* a : table.cardAnchorList()) addPile(a, "slot_empty");
  for (CardBase* c : table.deck()) {
    engine::Node* n = node()->CreateChild("Card");
    n->SetSize({96, 134});
    auto* v = n->AddComponent<CardView>();
    v->table = this;
    v->card = c;
    cardNodes_.push_back(n);
  }
  impl_->offerNode = node()->CreateChild("UIAutoComplete");
  impl_->offerNode->SetSize({112, 112});
  impl_->offerNode->AddComponent<AutoCompleteView>()->table = this;
  impl_->copiesNode = node()->CreateChild("HintCopies");
  impl_->copiesNode->AddComponent<HintCopiesView>()->table = this;
  impl_->hintNode = node()->CreateChild("UIHint");
  impl_->hintNode->AddComponent<HintView>()->table = this;
}

void TableBehaviour::Subscribe() {
  quitListener_ = Messenger::AddListener("quit_game", [this] { control_->SaveGameState(); });
  themeListener_ = Messenger::AddListener("theme_changed", [this] {
    const game::GameSetting* g = game::GameSetting::Instance();
    theme_ = CardTheme::Load(g ? g->themeId : 1);
  });
}

void TableBehaviour::OnDestroy() {
  engine::Idle::RemoveWakeSource(wakeSource_);
  Messenger::RemoveListener("quit_game", quitListener_);
  Messenger::RemoveListener("theme_changed", themeListener_);
}

void TableBehaviour::Start() {
  control_->SetScreenSize(engine::Screen::Size());
  control_->Start();
}

void TableBehaviour::Update() {
  if (++impl_->settingsAge >= 30) {
    impl_->settingsAge = 0;
    impl_->ReadSettings();
  }
  control_->SetScreenSize(engine::Screen::Size());
  if (engine::Input::PointerPressedThisFrame()) control_->OnPointerDown();
  HandleKeys();
  control_->Update(engine::Time::DeltaTime());
}

// Desktop conventions: Ctrl+Z undo, H hint, F2 or Ctrl+N new game, Escape back (saves the
// game; the quit window belongs to the screen shell).
void TableBehaviour::HandleKeys() {
  using engine::Input;
  using engine::Key;
  engine::KeyModifiers ctrl;
  ctrl.ctrl = true;
  if (Input::GetKeyDown(Key::Z, ctrl)) control_->UndoMove();
  if (Input::GetKeyDown(Key::H)) {
    control_->OnPointerDown();
    control_->ShowHint();
  }
  if (Input::GetKeyDown(Key::F2) || Input::GetKeyDown(Key::N, ctrl)) control_->StartNewGame("menu", true);
  if (Input::BackPressed()) control_->SaveGameState();
}

namespace {

// Setters that leave an unchanged node alone, so a table at rest lets the frame loop idle.
void PlaceNode(engine::Node* n, engine::Vec3 position, engine::Vec3 scale) {
  n->SetLocalPosition(position);
  if (n->LocalScale() != scale) n->SetLocalScale(scale);
}

}  // namespace

void TableBehaviour::LateUpdate() {
  Table& table = control_->table();
  const float unit = table.unit;
  const engine::Vec3 uniform{unit, unit, 1};
  for (auto& [view, pile] : impl_->piles) PlaceNode(view->node(), pile->GetPosition(), uniform);

  // Cards are drawn in depth order: the node order is the draw order.
  const auto& deck = table.deck();
  std::vector<size_t> order(cardNodes_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return deck[a]->GetDepth() < deck[b]->GetDepth(); });
  if (order != impl_->drawOrder) {
    impl_->drawOrder = order;
    for (size_t k : order) cardNodes_[k]->SetAsLastSibling();
    for (engine::Node* n : {impl_->offerNode, impl_->copiesNode, impl_->hintNode}) n->SetAsLastSibling();
  }
  for (size_t k = 0; k < cardNodes_.size(); ++k) {
    const CardBase* c = deck[k];
    engine::Vec3 p = c->GetPosition();
    engine::Vec3 scale = uniform;
    if (c->state == CardBase::State::shake) {
      float t = c->clipTime() / CardBase::kShakeClipSeconds;
      p.x += std::sin(t * 6.2831853f * 3) * (1 - t) * 8 * unit;
    }
    if (c->state == CardBase::State::flip)
      scale.x *= std::abs(std::cos((1 - c->clipTime() / CardBase::kFlipClipSeconds) * 1.5707963f));
    PlaceNode(cardNodes_[k], p, scale);
  }

  const UIHint& hint = control_->uiHint;
  PlaceNode(impl_->hintNode, hint.position, uniform);
  PlaceNode(impl_->copiesNode, {}, uniform);
  if (hint.show && hint.playAni) engine::Idle::MarkDirty();  // the shine pulses
  // The offer sits at the bottom of the screen, above the cards.
  engine::RectF view = engine::Camera::Main().ViewRect();
  PlaceNode(impl_->offerNode, {0, view.y + 90 * unit, 0}, uniform);
  if (control_->uiAutoComplete.IsShow() != impl_->offerShown) {
    impl_->offerShown = control_->uiAutoComplete.IsShow();
    engine::Idle::MarkDirty();
  }
}

void TableBehaviour::OnApplicationPause(bool paused) {
  control_->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- scene

void BuildTableScene(engine::Scene& scene) {
  engine::Node* camera = scene.CreateNode("GameCamera");
  camera->AddComponent<engine::Camera>();
  engine::Node* backdrop = scene.CreateNode("Backdrop");
  backdrop->AddComponent<BackdropView>()->sprite = engine::Resources::LoadSprite("Textures/Background/bg01");
  // The table's layout file holds the pile anchors; without it the built-in ones serve.
  if (!engine::Layout::Instantiate("Prefabs/GameTable")) {
    engine::log::Error("marrowby: Prefabs/GameTable is missing; the table uses its built-in layout");
    scene.CreateNode("GameTable")->AddComponent<TableBehaviour>();
  }
}

void RegisterTableScenes() {
  engine::SceneManager::Get().RegisterScene("Main", BuildTableScene);
}

REGISTER_BEHAVIOUR_AS(TableBehaviour, "GameControl");

}  // namespace game
