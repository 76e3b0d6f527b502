#include "game/control/TableScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "engine/anim/Animator.h"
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
#include "game/core/EventDefine.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SoundManager.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/ThemeManager.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/GameControlWandHost.h"
#include "game/goals/MagicWand.h"
#include "game/goals/ProgressionStartup.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/Stats.h"
#include "game/stats/StatsTime.h"
#include "game/stats/TotalStats.h"
#include "game/table/CardPiles.h"

namespace game {

namespace {

// `turned` draws the picture rotated half a turn about the rectangle's centre.
void DrawSprite(engine::DrawContext& ctx, const engine::SpritePtr& sprite, const engine::RectF& local,
                engine::Color tint = engine::Color::White(), bool turned = false) {
  if (!ctx.renderer || !sprite || !sprite->texture) return;
  engine::TextureId tex = sprite->texture->Acquire(*ctx.renderer);
  if (!tex) return;
  tint.a *= ctx.alpha;
  engine::Quad quad = ctx.QuadOf(local);
  if (turned) {
    std::swap(quad.p[0], quad.p[2]);
    std::swap(quad.p[1], quad.p[3]);
  }
  ctx.renderer->DrawTexture(tex, sprite->rect, quad, tint);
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
  void CountHelper(Helper helper) override {
    game::Stats* s = S();
    if (!s) return fallback_.CountHelper(helper);
    switch (helper) {
      case Helper::hint:
        ++s->hints;
        return;
      case Helper::undo:
        ++s->undo;
        return;
      case Helper::wand:
        ++s->wands;
        return;
    }
  }
  // A saved record may carry any number; a report never shows a negative count.
  HelperCounts Helpers() const override {
    const game::Stats* s = S();
    if (!s) return fallback_.Helpers();
    return {std::max(0, s->hints), std::max(0, s->undo), std::max(0, s->wands)};
  }
  int PlayedSeconds() const override {
    const game::Stats* s = S();
    if (!s) return fallback_.PlayedSeconds();
    const bool running = !s->pause && s->startTime != 0;
    const std::int64_t stretch = running ? stats_time::Interval(s->startTime, stats_time::UtcSeconds()) : 0;
    return static_cast<int>(std::min<std::int64_t>(s->timeElapse + stretch, std::numeric_limits<int>::max()));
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

namespace {

// The classic look, for a table drawn without a theme table.
Theme ClassicTheme() {
  Theme t;
  t.id = 1;
  t.pokerFront = t.pokerBack = t.pokerNumber = "classic";
  t.pokerColor = "classic_suit";
  t.background = "BG01";
  t.portrait = 1;
  return t;
}

// The theme the player chose (the manager falls back to its first row), or classic.
Theme CurrentTheme() {
  ThemeManager* manager = ThemeManager::Instance();
  const Theme* theme = manager ? manager->GetCurrentTheme() : nullptr;
  return theme ? *theme : ClassicTheme();
}

engine::SpritePtr CachedSprite(const std::string& name) {
  SpriteCache* cache = SpriteCache::Instance();
  return cache ? cache->GetSprite(name) : nullptr;
}

}  // namespace

CardSkin CardSkin::Of(const Theme& theme, int style) {
  CardSkin skin;
  skin.style = style == 1 ? 1 : 0;
  skin.face = CachedSprite("card_face");
  skin.shadow = CachedSprite("card_shadow");
  skin.hintGlow = CachedSprite("card_glow_hint");
  skin.back = CachedSprite(theme.BackSpriteName());
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) {
      Face& f = skin.faces[suit][rank - 1];
      f.rank = CachedSprite(theme.RankSpriteName(suit, rank));
      f.suit = CachedSprite(theme.SuitSpriteName(suit));
      f.large = CachedSprite(theme.LargeSpriteName(suit, rank));
    }
  }
  return skin;
}

const CardSkin::Face& CardSkin::FaceOf(int suit, int rank) const {
  return faces[std::clamp(suit, 0, 3)][std::clamp(rank, 1, 13) - 1];
}

// ---------------------------------------------------------------- views

// A card's picture, centred `at` (table units) in the node's space. The rectangles are
// the card template's (large-index style), in card-centred units with y up: the rank and
// the small suit share the top strip that stays visible under the face-up overlap.
void DrawCardFace(engine::DrawContext& ctx, const TableBehaviour& table, const CardBase& card,
                  engine::Vec2 at) {
  auto r = [&](float x, float y, float w, float h) { return engine::RectF{at.x + x, at.y + y, w, h}; };
  const CardSkin& skin = table.skin();
  if (card.shadows()) DrawSprite(ctx, skin.shadow, r(-53, -72, 106, 144));
  if (!card.flip()) {
    DrawSprite(ctx, skin.back, r(-48, -67, 96, 134));
    return;
  }
  const CardSkin::Face& face = skin.FaceOf(card.suit, card.rank);
  DrawSprite(ctx, skin.face, r(-48, -67, 96, 134));
  if (skin.style == 1) {
    // Classic: a smaller index, and the same index turned in the lower right corner.
    DrawSprite(ctx, face.rank, r(-48, 30, 36, 36));
    DrawSprite(ctx, face.suit, r(-14, 36, 24, 24));
    DrawSprite(ctx, face.large, r(-35, -47, 70, 70));
    DrawSprite(ctx, face.rank, r(24, -65, 22, 22), engine::Color::White(), /*turned=*/true);
    return;
  }
  DrawSprite(ctx, face.rank, r(-47, 19, 48, 48));
  DrawSprite(ctx, face.suit, r(11, 27, 32, 32));
  DrawSprite(ctx, face.large, r(-42, -63, 84, 84));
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
  bool placed = false;  // see PileView::placed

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
    if (placed && card && card->visible()) DrawCardFace(ctx, *table, *card, {0, 0});
  }
};

// A pile's empty place: the outline of the stock, a foundation or a column. A click
// on the stock's place turns the waste over.
class PileView : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  TableBehaviour* table = nullptr;
  CardSlot* pile = nullptr;
  std::string sprite;
  // The node's scale is the table's only once the table has placed it; until then a
  // card-sized picture in node units would cover hundreds of screens.
  bool placed = false;

  void OnPointerClick(engine::PointerEventData&) override {
    if (pile->anchorIndex == 6) table->control().table().PressStock();
  }

  bool IsRaycastTarget() const override { return pile && pile->anchorIndex == 6; }
  void Draw(engine::DrawContext& ctx) override {
    if (placed) DrawSprite(ctx, table->Sprite(sprite), kCardRect);
  }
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
    DrawSprite(ctx, table->skin().hintGlow, {-h.size.x / 2, -h.size.y / 2, h.size.x, h.size.y}, {1, 1, 1, a});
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

// The shipped backdrop the table shows unless the player picked another.
constexpr const char* kDefaultBackdrop = "BG01";

// A picture file of the player's as a sprite of its full size.
engine::SpritePtr PictureSprite(const std::string& path) {
  int w = 0, h = 0;
  if (!engine::ReadOutsidePictureSize(path, w, h)) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = path;
  sprite->texture = std::make_shared<engine::Texture>(path, engine::Vec2{float(w), float(h)});
  sprite->rect = {0, 0, float(w), float(h)};
  return sprite;
}

// The table's backdrop: the theme's background view ("Prefabs/Bg/<background>"), or the
// backdrop the player picked (a shipped one by its view, a picture file of theirs drawn
// directly). The view is square, so scaled to cover the camera's view it fills both
// orientations. Rebuilt when the theme or the backdrop choice changes.
class BackdropView : public engine::Behaviour {
 public:
  engine::Node* view = nullptr;  // the instantiated background view
  engine::SpritePtr picture;     // a player's picture file, when chosen
  std::string shown;             // what is shown: a view name or a file path

  void Apply() {
    std::string wanted = Wanted();
    if (wanted == shown && (view || picture)) return;
    if (view) engine::Node::Destroy(view);
    view = nullptr;
    picture = nullptr;
    shown = wanted;
    // A shipped backdrop is a bare name; only a path can be one of the player's pictures
    // (asking the file check about a name would warn on every start).
    if (wanted.find('/') != std::string::npos && DataBackdrop::IsPictureFile(wanted)) {
      picture = PictureSprite(wanted);
    } else {
      view = engine::Layout::Instantiate("Prefabs/Bg/" + wanted, node());
      if (!view) engine::log::Error("marrowby: background view Prefabs/Bg/" + wanted + " is missing");
    }
    fitted_ = 0;
    engine::Idle::MarkDirty();
  }

 protected:
  void Start() override {
    Apply();
    themeListener_ = Messenger::AddListener("theme_changed", [this] { Apply(); });
    backdropListener_ = Messenger::AddListener("backdrop_changed", [this] { Apply(); });
  }
  void OnDestroy() override {
    Messenger::RemoveListener("theme_changed", themeListener_);
    Messenger::RemoveListener("backdrop_changed", backdropListener_);
  }
  // The view covers the camera's view, whatever its aspect.
  void LateUpdate() override {
    if (!view) return;
    engine::RectF cam = engine::Camera::Main().ViewRect();
    engine::Vec2 size = view->Size();
    if (size.x <= 0 || size.y <= 0) return;
    float s = std::max(cam.w / size.x, cam.h / size.y);
    if (s == fitted_) return;
    fitted_ = s;
    view->SetLocalPosition({cam.x + cam.w / 2, cam.y + cam.h / 2, 0});
    view->SetLocalScale({s, s, 1});
  }
  void Draw(engine::DrawContext& ctx) override {
    if (!picture) return;
    engine::RectF cam = engine::Camera::Main().ViewRect();
    engine::Vec2 size = picture->Size();
    float s = std::max(cam.w / size.x, cam.h / size.y);
    DrawSprite(
        ctx, picture,
        {cam.x + cam.w / 2 - size.x * s / 2, cam.y + cam.h / 2 - size.y * s / 2, size.x * s, size.y * s});
  }

 private:
  // The player's pick when it is not the default and the game knows it; else the theme's.
  static std::string Wanted() {
    const GameSetting* setting = GameSetting::Instance();
    std::string chosen = setting ? setting->backdrop : kDefaultBackdrop;
    if (!chosen.empty() && chosen != kDefaultBackdrop) {
      DataBackdrop* backdrops = DataBackdrop::Instance();
      if (backdrops && backdrops->IsKnownBackdrop(chosen)) return chosen;
      engine::log::Warning("marrowby: backdrop " + chosen + " is not available; the theme's is shown");
    }
    std::string background = CurrentTheme().background;
    return background.empty() ? kDefaultBackdrop : background;
  }

  core::Callback<> themeListener_, backdropListener_;
  float fitted_ = 0;
};

// ---------------------------------------------------------------- table behaviour

// The foundations' arrival effects: per foundation, one "OnSite_<suit>" view of each
// suit, shown and played when a card lands there and hidden when its 0.8 s are over.
class ArrivalEffects {
 public:
  static constexpr double kShowSeconds = 0.8;

  void Build(engine::Node& parent, const std::vector<CardSite*>& sites) {
    for (CardSite* site : sites) {
      Site s;
      s.site = site;
      s.seen = site->effectsStarted;
      s.root = parent.CreateChild(site->type + "_Effects");
      for (int suit = 0; suit < 4; ++suit) {
        const std::string path = std::string("Prefabs/Anim/OnSite_") + Theme::SuitName(suit);
        engine::Node* fx = engine::Layout::Instantiate(path, s.root);
        if (!fx) engine::log::Warning("marrowby: arrival effect " + path + " is missing");
        if (fx) fx->SetActive(false);
        s.bySuit[suit] = fx;
      }
      sites_.push_back(s);
    }
  }

  // Above the cards, so a landing card does not hide its own effect.
  void RaiseAll() {
    for (Site& s : sites_) s.root->SetAsLastSibling();
  }

  void Update(float unit) {
    const double now = engine::Time::Elapsed();
    for (Site& s : sites_) {
      s.root->SetLocalPosition(s.site->GetPosition());
      if (s.root->LocalScale() != engine::Vec3{unit, unit, 1}) s.root->SetLocalScale({unit, unit, 1});
      if (s.site->effectsStarted != s.seen) {
        s.seen = s.site->effectsStarted;
        Start(s, s.site->effectSuit, now);
      }
      if (s.showing && now >= s.hideAt) {
        s.showing->SetActive(false);
        s.showing = nullptr;
      }
      if (s.showing) engine::Idle::RequestFrame();  // until it is hidden
    }
  }

 private:
  struct Site {
    CardSite* site = nullptr;
    engine::Node* root = nullptr;
    engine::Node* bySuit[4] = {};
    engine::Node* showing = nullptr;
    double hideAt = 0;
    int seen = 0;
  };

  static void Start(Site& s, int suit, double now) {
    if (suit < 0 || suit > 3 || !s.bySuit[suit]) return;
    if (s.showing) s.showing->SetActive(false);
    s.showing = s.bySuit[suit];
    s.showing->SetActive(true);
    if (auto* anim = s.showing->GetComponent<engine::Animation>()) anim->Play("OnSite");
    s.hideAt = now + kShowSeconds;
  }

  std::vector<Site> sites_;
};

struct TableBehaviour::Impl {
  engine::ClipPtr showClip, shakeClip;
  ArrivalEffects effects;
  StoreAdapter store;
  StatsAdapter stats;
  RecordsAdapter records;
  TableSettings settings;
  SolvableData deals;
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
};

TableBehaviour::TableBehaviour() = default;
TableBehaviour::~TableBehaviour() {
  wand_.reset();  // before the controller it plays on
}

engine::SpritePtr TableBehaviour::Sprite(const std::string& name) const {
  auto it = spriteByName_.find(name);
  if (it != spriteByName_.end()) return it->second;
  engine::SpritePtr sprite = CachedSprite(name);
  if (!sprite) sprite = engine::Resources::LoadSprite("UINew/new-UI/" + name);
  if (!sprite) engine::log::Warning("marrowby: table sprite " + name + " not found");
  return spriteByName_.emplace(name, sprite).first->second;
}

void TableBehaviour::Reskin() {
  theme_ = CurrentTheme();
  skin_ = CardSkin::Of(theme_, cardStyle_);
  // The back the player picked (a theme choice picks the theme's); the theme's when
  // the pick has no picture.
  const GameSetting* setting = GameSetting::Instance();
  if (engine::SpritePtr chosen = setting ? CachedSprite(setting->cardback) : nullptr) {
    skin_.back = chosen;
    engine::log::Info("marrowby: card back " + setting->cardback);
  } else if (setting) {
    engine::log::Warning("marrowby: card back " + setting->cardback +
                         " is not available; the theme's is shown");
  }
  // The column squeeze and the hint frame measure the card by its picture's natural
  // size in table units (the back is the card's full outline).
  if (skin_.back) {
    engine::Vec2 size = skin_.back->Size();
    if (size.x > 0 && size.y > 0) control_->table().cardSize = size;
  }
  engine::Idle::MarkDirty();
}

engine::Node* TableBehaviour::NodeOf(const CardBase* card) const {
  const auto& deck = control_->table().deck();
  for (std::size_t k = 0; k < deck.size() && k < cardNodes_.size(); ++k)
    if (deck[k] == card) return cardNodes_[k];
  return nullptr;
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
  // The sound manager honours the sound setting itself; the controller checks it too.
  services.playSound = [](const std::string& name) {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(name);
  };
  services.broadcast = BroadcastOnBus;
  control_ = std::make_unique<GameControl>(services);
  ProgressionStartup::InitAtTableStart();
  wandHost_ = std::make_unique<GameControlWandHost>(*control_);
  wand_ = std::make_unique<MagicWand>(*wandHost_);
  // A new game or a restart ends a wand sequence that is still playing on the old one.
  control_->onStopGameRoutines = [this] {
    if (wand_) wand_->Abort();
  };
  if (node()->Find("Portrait")) control_->layout().LoadFrom(*node());
  const nlohmann::json& f = Fields();
  if (f.is_object() && f.contains("cardWidth") && f.contains("cardHeight") && f["cardWidth"].is_number() &&
      f["cardHeight"].is_number())
    control_->table().cardSize = {f["cardWidth"].get<float>(), f["cardHeight"].get<float>()};
  if (SpriteCache* cache = SpriteCache::Instance(); cache && cache->sprites.empty()) cache->Init();
  // The face style is the player's choice when the table is made; a change shows at the
  // next start.
  if (const GameSetting* setting = GameSetting::Instance()) cardStyle_ = setting->style;
  Reskin();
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
    cardViews_.push_back(v);
  }
  impl_->offerNode = node()->CreateChild("UIAutoComplete");
  impl_->offerNode->SetSize({112, 112});
  impl_->offerNode->AddComponent<AutoCompleteView>()->table = this;
  impl_->copiesNode = node()->CreateChild("HintCopies");
  impl_->copiesNode->AddComponent<HintCopiesView>()->table = this;
  impl_->hintNode = node()->CreateChild("UIHint");
  impl_->hintNode->AddComponent<HintView>()->table = this;
  impl_->showClip = engine::AnimationClip::Load("Prefabs/Anim/AM_Card_Show");
  impl_->shakeClip = engine::AnimationClip::Load("Prefabs/Anim/AM_Card_Shake");
  if (!impl_->showClip || !impl_->shakeClip)
    engine::log::Warning("marrowby: card clips missing in Prefabs/Anim; cards turn and shake still");
  impl_->effects.Build(*node(), table.cardSiteList());
}

void TableBehaviour::Subscribe() {
  quitListener_ = Messenger::AddListener("quit_game", [this] { control_->SaveGameState(); });
  themeListener_ = Messenger::AddListener("theme_changed", [this] { Reskin(); });
  cardBackListener_ = Messenger::AddListener(EventDefine::CARD_BACK_CHANGED, [this] { Reskin(); });
  rateFinishListener_ = Messenger::AddListener(EventDefine::ShowFinishRateMessage,
                                               [this] { control_->OnShowFinishRateMessage(); });
  showTableListener_ =
      Messenger::AddListener(EventDefine::ShowTableMessage, [this](bool show) { control_->ShowTable(show); });
  // The count only falls when a wand is spent (fetches, gifts and refunds add).
  wandCountListener_ = Messenger::AddListener(DataMagicWand::MAGIC_WAND_COUNT_UPDATED, [this](int change) {
    if (change < 0) control_->OnWandUsed();
  });
}

void TableBehaviour::OnDestroy() {
  wand_.reset();
  engine::Idle::RemoveWakeSource(wakeSource_);
  Messenger::RemoveListener("quit_game", quitListener_);
  Messenger::RemoveListener("theme_changed", themeListener_);
  Messenger::RemoveListener(EventDefine::CARD_BACK_CHANGED, cardBackListener_);
  Messenger::RemoveListener(EventDefine::ShowFinishRateMessage, rateFinishListener_);
  Messenger::RemoveListener(EventDefine::ShowTableMessage, showTableListener_);
  Messenger::RemoveListener(DataMagicWand::MAGIC_WAND_COUNT_UPDATED, wandCountListener_);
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
  if (Input::BackPressed()) control_->SaveGameState();
  // Under an open dialog (the win dialog after a win) a new deal or an undo would act
  // behind the player's back.
  if (dialogOpen && dialogOpen()) return;
  engine::KeyModifiers ctrl;
  ctrl.ctrl = true;
  if (Input::GetKeyDown(Key::Z, ctrl)) control_->UndoMove();
  if (Input::GetKeyDown(Key::H)) {
    control_->OnPointerDown();
    control_->ShowHint();
  }
  if (Input::GetKeyDown(Key::F2) || Input::GetKeyDown(Key::N, ctrl)) control_->StartNewGame("menu", true);
}

namespace {

// Setters that leave an unchanged node alone, so a table at rest lets the frame loop idle.
void PlaceNode(engine::Node* n, engine::Vec3 position, engine::Vec3 scale) {
  n->SetLocalPosition(position);
  if (n->LocalScale() != scale) n->SetLocalScale(scale);
}

}  // namespace

// A card's node at the card's position, with the card's clip sampled at the card's clip
// time: "AM_Card_Show" while it turns face up, "AM_Card_Shake" while it shakes. The clips
// animate the node itself, in card units, so their scale is applied on top of the table's.
void TableBehaviour::PlaceCard(engine::Node* n, const CardBase& card, engine::Vec3 uniform) {
  n->SetLocalPosition(card.GetPosition());
  const engine::AnimationClip* clip = nullptr;
  if (card.state == CardBase::State::flip) clip = impl_->showClip.get();
  if (card.state == CardBase::State::shake) clip = impl_->shakeClip.get();
  if (!clip) {
    if (n->LocalScale() != uniform) n->SetLocalScale(uniform);
    if (n->LocalRotation() != 0) n->SetLocalRotation(0);
    return;
  }
  n->SetLocalScale({1, 1, 1});
  clip->Sample(*n, card.clipTime());
  engine::Vec3 s = n->LocalScale();
  n->SetLocalScale({s.x * uniform.x, s.y * uniform.y, 1});
}

void TableBehaviour::LateUpdate() {
  Table& table = control_->table();
  const float unit = table.unit;
  const engine::Vec3 uniform{unit, unit, 1};
  for (auto& [view, pile] : impl_->piles) {
    PlaceNode(view->node(), pile->GetPosition(), uniform);
    view->placed = true;
  }

  // Cards are drawn in depth order: the node order is the draw order.
  const auto& deck = table.deck();
  std::vector<size_t> order(cardNodes_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return deck[a]->GetDepth() < deck[b]->GetDepth(); });
  if (order != impl_->drawOrder) {
    impl_->drawOrder = order;
    for (size_t k : order) cardNodes_[k]->SetAsLastSibling();
    impl_->effects.RaiseAll();
    for (engine::Node* n : {impl_->offerNode, impl_->copiesNode, impl_->hintNode}) n->SetAsLastSibling();
  }
  const bool cardsShown = control_->CardsShown();
  for (size_t k = 0; k < cardNodes_.size(); ++k) {
    if (cardNodes_[k]->ActiveSelf() != cardsShown) {
      cardNodes_[k]->SetActive(cardsShown);
      engine::Idle::MarkDirty();
    }
    PlaceCard(cardNodes_[k], *deck[k], uniform);
    cardViews_[k]->placed = true;
  }
  impl_->effects.Update(unit);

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
  backdrop->AddComponent<BackdropView>();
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
