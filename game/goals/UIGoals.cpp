/*
 * Shows the missions as rows in a dialog with a medal panel for level and stars, and pays the
 * stars of a completed mission. A collect tap goes from GoalsItem to MissionManager::GetRecord,
 * which marks the mission, then to UIMedal::StartExpAnim, which stores the stars and only then
 * animates them. The flight therefore shows a result that is already saved and may be cut short at
 * any point. Rows hold copies of the missions, refreshed at each opening, while the manager's list
 * decides what may be collected. Links to the rest of the game are replaceable functions, with
 * defaults set in UIGoals::Bind.
 */
#include "game/goals/UIGoals.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/goals/MissionManager.h"
#include "game/goals/UIGift.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIScroll.h"

namespace UITesvo {

namespace {

// Listeners belong to other parts of the screen: one that throws must not stop a payout.
template <class... Args>
void SafeBroadcast(const char* event, const Args&... args) {
  try {
    Messenger::Broadcast(event, args...);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("UIGoals: broadcasting '") + event + "' failed: " + e.what());
  }
}

std::string Localized(const std::string& key) {
  return TesvoGame::Utils::GetLocalizationValue(key);
}

engine::Image* ImageField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<engine::Image>() : nullptr;
}

// The medals live in the interface atlas, not under Textures.
engine::SpritePtr InterfaceSprite(const std::string& name) {
  // Tries the full path first and then searches by bare name; the result can still be null, which
  // SetMedalSprite checks.
  if (engine::SpritePtr s = engine::Resources::LoadSprite("UINew/new-UI/" + name)) return s;
  return engine::Resources::FindSprite(name);
}

// Points into the manager's live list, not at a copy, so callers fetch it afresh for each use
// instead of keeping it across a new draw.
std::vector<game::MissionSetting>* CurrentMissions() {
  game::MissionManager* manager = game::MissionManager::Instance();
  return manager ? &manager->userMissions() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- star

void UIExp::PlayAnim(int num) {
  // 1 plays "Open" and any other value "Close". Flight passes 1 when the star appears over the row
  // and 0 when it reaches the medal.
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  animator->SetEnabled(true);
  animator->Play(num == 1 ? "Open" : "Close");
}

// ---------------------------------------------------------------- medal panel

void UIMedal::Awake() {
  Bind();
}

// Also called by the public methods, which may run before Awake; the flag makes the later calls
// free.
void UIMedal::Bind() {
  if (bound_) return;
  bound_ = true;
  medal_Img = ImageField(*this, "medal_Img");
  expProgress_Text = TextField(*this, "expProgress_Text");
  expBar = OptionalNode(*this, "expBar");
  LevelText = TextField(*this, "LevelText");
}

// A growth still running would overwrite the width on its next step, so it is stopped first.
void UIMedal::SetBar(float width) {
  if (!expBar) return;
  engine::Tweens::KillTarget(expBar);
  expBar->SetSize({width, kBarHeight});
}

// The 0.5 s here matches the waits after each GrowBar in Flight; change them together, or the
// flight ends before or after the bar does.
void UIMedal::GrowBar(float width) {
  if (!expBar) return;
  engine::Tweens::KillTarget(expBar);
  expBar->SetHeight(kBarHeight);
  engine::Tweens::Width(expBar, width, 0.5f).SetEase(engine::Ease::OutQuad);
}

// The picture name comes from putting the row's medal value into the `medal` pattern. When the
// level row or the picture is missing, the image keeps what it showed before.
void UIMedal::SetMedalSprite(int level) {
  const game::ExpManager* exp = game::ExpManager::Instance();
  const game::ExpObjectCsv* row = exp ? exp->GetExpData(level) : nullptr;
  if (!medal_Img || !row) return;
  const std::string name = core::Format(medal, row->medal);
  engine::SpritePtr sprite = getSprite ? getSprite(name) : InterfaceSprite(name);
  if (sprite)
    medal_Img->SetSprite(sprite);
  else
    engine::log::Warning("UIMedal: no medal picture '" + name + "'");
}

// Draws the stored level and stars. A panel that is not visible is left alone, since BeforeShow
// asks again at the next opening.
void UIMedal::UpdateMedal() {
  Bind();
  if (!node()->ActiveInHierarchy()) return;
  const game::DataStatistics* data = game::DataStatistics::Instance();
  if (data) ShowFigures(data->GetMissionLevel(), data->GetMissionExp());
}

// Draws the figures it is given, not the stored ones, so that PlayExpAnim can also show an earlier
// state. Without a table row there is no target: the bar is emptied and the star count stands
// alone.
void UIMedal::ShowFigures(int level, int stars) {
  const game::ExpManager* exp = game::ExpManager::Instance();
  SetTextOf(LevelText, std::to_string(level));
  const game::ExpObjectCsv* row = exp ? exp->GetExpData(level) : nullptr;
  if (!row) {
    engine::log::Warning("UIMedal: the level table has no row for level " + std::to_string(level));
    SetBar(0);
    SetTextOf(expProgress_Text, std::to_string(stars));
    return;
  }
  SetMedalSprite(level);
  SetBar(game::ExpManager::BarWidth(stars, row->expValue, kBarWidth));
  SetTextOf(expProgress_Text, core::Format("{0}/{1}", stars, row->expValue));
}

// The stars are stored before anything moves, so a hidden panel or an interrupted flight changes
// only what is seen.
game::ExpRewardResult UIMedal::StartExpAnim(engine::Node* start, int value) {
  game::ExpManager* exp = game::ExpManager::Instance();
  const game::ExpRewardResult result = exp ? exp->AddExp(value) : game::ExpRewardResult{};
  PlayExpAnim(start, result);
  return result;
}

void UIMedal::PlayExpAnim(engine::Node* start, const game::ExpRewardResult& result) {
  Bind();
  if (!node()->ActiveInHierarchy()) {
    // Nothing to watch: the stored figures are shown the next time the panel opens.
    SafeBroadcast(EventDefine::UPDATETOPMEDAL);
    return;
  }
  if (flightId_ != 0) {
    // A second payout during a flight: the first one jumps to its end, which is
    // where the second one starts.
    StopCoroutine(flightId_);
    FinishFlight();
    // The stored figures already include the second payout, so the panel is set to the state just
    // before it. If the first payout ended at 30 stars and the second adds 10, the bar restarts
    // from 30 and not from 40.
    if (result.expValue > 0) ShowFigures(result.level, result.expBefore);
  }
  // A non-zero id means a flight is under way. Flight waits before it can reach FinishFlight, so
  // the id is stored here before that method clears it. The row is passed as a checked reference
  // because it may be destroyed meanwhile.
  flightId_ = StartCoroutine(Flight(engine::Ref<engine::Node>(start), result));
}

// The star is placed under the effect layer if one is connected, else under the enclosing dialog,
// else under this panel, so it can be drawn outside its row on the way up.
engine::Node* UIMedal::TakeStar() {
  engine::Node* layer = effectLayer ? effectLayer() : nullptr;
  if (!layer) {
    auto* dialog = GetComponentInParent<UIDialog>();
    layer = dialog ? dialog->node() : node();
  }
  EffectPool* pool = EffectPool::Instance();
  engine::Node* star = pool ? pool->PopEffect(kStarEffect) : nullptr;
  if (!star) star = engine::Layout::Instantiate(std::string("Prefabs/") + kStarEffect, layer);
  if (!star) return nullptr;
  // A star from the pool may still carry the parent, place and scale of its last flight, so all of
  // these are set again. star_ remembers it for ReleaseStar.
  star->SetParent(layer, false);
  star->SetActive(true);
  star->SetLocalPosition({0, 0, 0});
  star->SetLocalScale(1.0f);
  star_ = star;
  return star;
}

// The movement is stopped before the star goes back to the pool; otherwise the old path would go
// on moving a star that another flight has taken.
void UIMedal::ReleaseStar() {
  engine::Node* star = star_.get();
  star_ = nullptr;
  if (!star) return;
  engine::Tweens::KillTarget(star);
  star->SetActive(false);
  // At the scene's end the pool has gone first: the star goes with the scene.
  if (EffectPool::ApplicationIsQuitting()) return;
  if (EffectPool* pool = EffectPool::Instance()) pool->effects[kStarEffect].emplace_back(star);
}

// The common end of every flight that runs out or is overtaken. The id is cleared before the
// broadcast, so a listener that starts a new payout does not find a finished flight.
void UIMedal::FinishFlight() {
  flightId_ = 0;
  ReleaseStar();
  SafeBroadcast(EventDefine::UPDATETOPMEDAL);
}

void UIMedal::OnDisable() {
  // Hidden mid-flight (the screen closed): the routine has stopped with the node.
  if (flightId_ != 0) {
    flightId_ = 0;
    ReleaseStar();
    SafeBroadcast(EventDefine::UPDATETOPMEDAL);
  }
}

engine::Routine UIMedal::Flight(engine::Ref<engine::Node> start, game::ExpRewardResult r) {
  // 1. The star appears over the collected row.
  engine::Node* star = TakeStar();
  // The row may be gone by now; the star then starts from the centre of its layer, where TakeStar
  // put it.
  if (star && start) star->SetPosition(start->Position());
  if (star)
    if (auto* effect = star->GetComponent<UIExp>()) effect->PlayAnim(1);
  co_await engine::WaitSeconds{0.5f};

  // 2. It arcs up to the medal and closes there.
  if (star_ && medal_Img) {
    // star_ was tested again after the wait, because the star may have been released or destroyed
    // in the meantime.
    const engine::Vec3 from = star->Position();
    const engine::Vec3 to = medal_Img->node()->Position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The bend lies half the distance above the start and 10 to the side. For dx 30 and dy 40 the
    // distance is 50, so the control point is 10 across and 25 up from the start.
    const engine::Vec3 control{from.x + 10.f, from.y + distance / 2.f, from.z};
    engine::Ref<engine::Node> flying(star);
    engine::Tweens::Path(star, {control, to}, 0.8f).OnComplete([flying] {
      if (flying)
        if (auto* effect = flying->GetComponent<UIExp>()) effect->PlayAnim(0);
    });
  }
  // Slightly shorter than the 0.8 s path, so the bar starts to move just before the star lands.
  co_await engine::WaitSeconds{0.7f};

  // 3. The bar shows the payout that was stored at the collection.
  if (r.expValue <= 0) {
    UpdateMedal();
    FinishFlight();
    co_return;
  }
  // The plain case, with one growth inside the level: going from 30 to 50 stars of 100 writes
  // "50/100" and widens the bar from where it stands.
  if (!r.levelUp && !r.atLastLevel) {
    SetTextOf(expProgress_Text, core::Format("{0}/{1}", r.expAfter, r.expValue));
    GrowBar(game::ExpManager::BarWidth(r.expAfter, r.expValue, kBarWidth));
    co_await engine::WaitSeconds{0.5f};
    FinishFlight();
    co_return;
  }
  // On a level-up or at the last level the bar first runs full. With expValue 50, expAfter 10 and
  // nextExpValue 80, the text reads "50/50", then the level number rises and it reads "10/80". At
  // the last level it stays full.
  SetTextOf(expProgress_Text, core::Format("{0}/{1}", r.expValue, r.expValue));
  GrowBar(kBarWidth);
  co_await engine::WaitSeconds{0.5f};
  if (r.levelUp) {
    SetBar(0);
    SetTextOf(LevelText, std::to_string(r.level + 1));
    SetMedalSprite(r.level + 1);
    // One frame passes with the empty bar, so the new level is seen to start from zero before the
    // bar grows again.
    co_await engine::WaitFrame{};
    SetTextOf(expProgress_Text, core::Format("{0}/{1}", r.expAfter, r.nextExpValue));
    GrowBar(game::ExpManager::BarWidth(r.expAfter, r.nextExpValue, kBarWidth));
    co_await engine::WaitSeconds{0.5f};
  }
  FinishFlight();
}

// ---------------------------------------------------------------- mission row

engine::Vec2 GoalsItem::BarSize(float progress, int baseNum) {
  // A mission without a target gets width 0 instead of a division by zero. Narrow fills are also
  // made lower: width 5 gives height 18, 8 gives 23, 12 gives 30, and anything above 15 gives 40.
  const float w = baseNum > 0 ? progress / static_cast<float>(baseNum) * kBarFullWidth : 0.f;
  const float h = w <= 5 ? 18.f : w <= 10 ? 23.f : w <= 15 ? 30.f : 40.f;
  return {w, h};
}

void GoalsItem::Awake() {
  Bind();
}

void GoalsItem::Bind() {
  if (bound_) return;
  bound_ = true;
  btnGo = ButtonField(*this, "btnGo");
  btnCompent = ButtonField(*this, "btnCompent");
  closing = OptionalNode(*this, "closing");
  uiBar = OptionalNode(*this, "uiBar");
  uiProgress = TextField(*this, "uiProgress");
  MissionText = TextField(*this, "MissionText");
  RewardText = TextField(*this, "RewardText");
  star = OptionalNode(*this, "star");
  if (btnGo) btnGo->onClick.AddListener([this] { OnBtnGoClick(); });
  if (btnCompent) btnCompent->onClick.AddListener([this] { OnBtnCompentClcik(); });
}

GoalsItem* GoalsItem::Creater(engine::Node* parent, const game::MissionSetting& data, UIGoals* dialog) {
  // Returns null if the layout or its component is missing, and CarentMissionItem then leaves that
  // row out. The data is filled in last, once the row knows its dialog.
  engine::Node* n = engine::Layout::Instantiate(std::string("Prefabs/") + kLayout, parent);
  GoalsItem* item = n ? n->GetComponent<GoalsItem>() : nullptr;
  if (!item) {
    engine::log::Error("GoalsItem: Prefabs/ItemGoals is missing or has no GoalsItem");
    return nullptr;
  }
  n->SetLocalPosition({0, 0, 0});
  n->SetLocalScale(1.0f);
  item->dialog = dialog;
  // Rows made after the dialog showed miss its pass over the labels.
  LocalizeTexts(n);
  item->UpdataMissionData(data);
  return item;
}

void GoalsItem::UpdataMissionData(const game::MissionSetting& ms) {
  Bind();
  // The row keeps its own copy, so a later change in the manager's list shows only after the next
  // call.
  missionSetting = ms;
  const game::Mission& m = ms.data;
  if (uiBar) uiBar->SetSize(BarSize(ms.progress, m.baseNum));
  // The cast drops the fraction, so a progress of 2.9 of 5 reads "2/5" while the bar uses the
  // exact value. The description is a localised pattern that receives baseNum and expectNum.
  SetTextOf(uiProgress, core::Format("{0}/{1}", static_cast<int>(ms.progress), m.baseNum));
  SetTextOf(MissionText, core::Format(Localized(m.description), m.baseNum, m.expectNum));
  SetTextOf(RewardText, core::Format("+{0}", m.rewardValue));
  IsActive();
}

void GoalsItem::IsActive() {
  // Everything is hidden first and then exactly one state is shown: the closing mark once the
  // reward is collected, the collect button when the mission is completed, otherwise the go
  // button.
  SetActiveOf(btnGo, false);
  SetActiveOf(btnCompent, false);
  SetActiveOf(closing, false);
  if (!missionSetting.isClosing) {
    if (missionSetting.isCompleted)
      SetActiveOf(btnCompent, true);
    else
      SetActiveOf(btnGo, true);
  } else {
    SetActiveOf(closing, true);
  }
}

void GoalsItem::OnBtnGoClick() {
  using game::MissionGameType;
  // A normal game is started only if none is running, so a player already in one simply returns to
  // it. The dialog closes afterwards for every game type, including those that have no action
  // here.
  switch (missionSetting.data.gameType) {
    case MissionGameType::normal: {
      const int running = dialog && dialog->currentGameType ? dialog->currentGameType() : 0;
      if (running != static_cast<int>(MissionGameType::normal)) {
        if (dialog && dialog->startNormalGame)
          dialog->startNormalGame(UIGoals::kGoalReason);
        else
          engine::log::Warning("GoalsItem: no way to start a normal game is connected");
      }
      break;
    }
    case MissionGameType::daily:
      ShowUIDaiay();
      break;
    default:
      break;
  }
  if (dialog) dialog->OnClose();
}

void GoalsItem::ShowUIDaiay() {
  if (!dialog) return;
  // The copy of the screen as it is now: a window that follows its shape can differ
  // from the stored orientation setting.
  const int index = dialog->currentLayout && dialog->currentLayout() == 1 ? 1 : 0;
  if (dialog->showDaily)
    dialog->showDaily(index);
  else
    engine::log::Warning("GoalsItem: no daily calendar is connected");
}

void GoalsItem::OnBtnCompentClcik() {
  game::MissionManager* manager = game::MissionManager::Instance();
  // Marked collected (and saved) before the stars are paid: a second tap, or a second
  // row of the same mission, finds nothing left to collect.
  if (!manager || !manager->GetRecord(missionSetting)) {
    // Nothing is paid. The buttons are redrawn from this row's copy, which may differ from the
    // manager's record until the next refresh.
    IsActive();
    return;
  }
  // GetRecord marked the manager's entry; the row's copy needs the same mark, or a later IsActive
  // would offer the button again.
  missionSetting.isClosing = true;
  SetActiveOf(btnCompent, false);
  SetActiveOf(closing, true);
  UIMedal* medal = dialog ? dialog->uIMedal : nullptr;
  if (medal) {
    // Without a star node, the flight starts from the row itself. If there is no medal panel, the
    // branch below still stores the stars and sends the same event that ends a flight.
    medal->StartExpAnim(star ? star : node(), missionSetting.data.rewardValue);
  } else if (game::ExpManager* exp = game::ExpManager::Instance()) {
    exp->AddExp(missionSetting.data.rewardValue);
    SafeBroadcast(EventDefine::UPDATETOPMEDAL);
  }
}

// ---------------------------------------------------------------- help page

void UIGoalsGuide::Awake() {
  // Listeners are added once only. The second button is optional and is wired only when the layout
  // names it.
  if (bound_) return;
  bound_ = true;
  btnClose = ButtonField(*this, "btnClose");
  if (btnClose) btnClose->onClick.AddListener([this] { OnCloseClick(); });
  if (Fields().contains("btnOk")) WireButton(*this, "btnOk", [this] { OnCloseClick(); });
}

// ---------------------------------------------------------------- goals dialog

void UIGoals::Awake() {
  Bind();
}

// Runs before the first display at the latest, since BeforeShow calls it too; the flag keeps the
// buttons from getting their listeners twice.
void UIGoals::Bind() {
  if (bound_) return;
  bound_ = true;
  ParentBox = OptionalNode(*this, "ParentBox");
  btnHlep = ButtonField(*this, "btnHlep");
  btnClos = ButtonField(*this, "btnClos");
  desText = TextField(*this, "desText");
  if (engine::Node* n = OptionalNode(*this, "uIMedal")) uIMedal = n->GetComponent<UIMedal>();
  if (btnClos) btnClos->onClick.AddListener([this] { OnClose(); });
  if (btnHlep) btnHlep->onClick.AddListener([this] { OnShowGoalsHlep(); });

  // Defaults only for what nobody connected: the screen controller's connections,
  // made before the first opening, stay.
  if (!currentGameType)
    currentGameType = [] {
      // The link is read at the moment of the call, so a game hook set after this dialog was bound
      // is still used.
      UIGameLink& link = UIGameLink::Current();
      return link.gameType ? link.gameType() : 0;
    };
  if (!startNormalGame)
    startNormalGame = [](const std::string& reason) {
      UIGameLink& link = UIGameLink::Current();
      if (link.startNewGame) link.startNewGame(reason, true);
    };
  if (!showDaily)
    showDaily = [](int index) {
      engine::log::Warning("UIGoals: no daily calendar connected (asked for copy " + std::to_string(index) +
                           ")");
    };
  if (!orientationSetting)
    orientationSetting = [] {
      const game::GameSetting* setting = game::GameSetting::Instance();
      return setting ? setting->orientation : 0;
    };
  if (!currentLayout)
    currentLayout = [] {
      // A window wider than it is tall counts as layout 1; a square one counts as 0.
      const engine::Vec2 size = engine::Screen::Size();
      return size.x > size.y ? 1 : 0;
    };
}

// Bind comes first because the text, the rows and the medal all need the nodes it finds.
void UIGoals::BeforeShow() {
  Bind();
  SetTextOf(desText, core::Format(Localized(kRefreshText), kRefreshTime));
  Init();
  if (uIMedal) uIMedal->UpdateMedal();
}

void UIGoals::Init() {
  const std::vector<game::MissionSetting>* missions = CurrentMissions();
  if (!missions) return;
  // The first opening creates the rows. Later openings reuse them when the count matches, even
  // after a new draw, because each row takes over the whole mission at its position.
  if (items.empty()) {
    CarentMissionItem();
  } else if (items.size() == missions->size()) {
    UpdateMissionItem();
  } else {
    // A new draw with another count of missions: rows for the list as it is now.
    ClearItems();
    CarentMissionItem();
  }
}

// The pointers are dropped together with their nodes, so no later loop over the rows meets a
// destroyed one.
void UIGoals::ClearItems() {
  for (GoalsItem* item : items)
    if (item) engine::Node::Destroy(item->node());
  items.clear();
}

void UIGoals::CarentMissionItem() {
  const std::vector<game::MissionSetting>* missions = CurrentMissions();
  if (!missions || !ParentBox) return;
  // A row that could not be made is not stored. The counts then differ, so the next Init clears
  // the list and tries again.
  for (const game::MissionSetting& ms : *missions)
    if (GoalsItem* item = GoalsItem::Creater(ParentBox, ms, this)) items.push_back(item);
  LayOutRows();
}

// The rows stand one under the other from the top of their parent.
void UIGoals::LayOutRows() {
  // The layout may set its own spacing; a missing or non-numeric value falls back to 12.
  const float spacing = Fields().contains("rowSpacing") && Fields()["rowSpacing"].is_number()
                            ? Fields()["rowSpacing"].get<float>()
                            : 12.f;
  float y = 0;
  for (GoalsItem* item : items) {
    if (!item) continue;
    engine::Node* n = item->node();
    // Anchor and pivot both sit at the top centre, so y measures from the parent's top edge down
    // to the row's top. Rows 100 high with spacing 12 stand at 0, -112 and -224.
    n->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    n->SetPivot({0.5f, 1.f});
    n->SetAnchoredPosition({0, -y});
    y += n->Size().y + spacing;
  }
}

void UIGoals::UpdateMissionItem() {
  const std::vector<game::MissionSetting>* missions = CurrentMissions();
  if (!missions) return;
  // Rows and missions are paired by position. Both lengths bound the loop, so a shorter list on
  // either side is not overrun.
  for (std::size_t i = 0; i < items.size() && i < missions->size(); ++i)
    if (items[i]) items[i]->UpdataMissionData((*missions)[i]);
}

void UIGoals::OnClose() {
  Close(true);
}

void UIGoals::OnShowGoalsHlep() {
  ShowUIGoalHelp(currentLayout ? currentLayout() : 0);
}

void UIGoals::ShowUIGoalHelp(int index) {
  // Both pages are closed before one is opened, so turning the screen between two taps cannot
  // leave the other layout's page showing.
  for (UIGoalsGuide* guide : guides)
    if (guide) guide->Close(false);
  UIGoalsGuide* guide = guides[index != 0 ? 1 : 0];
  if (guide)
    guide->Show(true);
  else
    engine::log::Warning("UIGoals: no help page connected for layout " + std::to_string(index));
}

bool UIGoals::HasUncollected() {
  // Reads the manager's list and not the rows, so a reward collected during this opening no longer
  // counts.
  const std::vector<game::MissionSetting>* missions = CurrentMissions();
  if (!missions) return false;
  for (const game::MissionSetting& m : *missions)
    if (m.isCompleted && !m.isClosing) return true;
  return false;
}

void UIGoals::BeforeClose() {
  // The goals button keeps calling while a reward waits.
  if (!HasUncollected())
    SafeBroadcast(EventDefine::UIBUTTONGOALSANIM, std::string("GoalsTipOff"), std::string("Idle1"));
}

// ---------------------------------------------------------------- registration

void RegisterGoalsDialogs() {
  // The initialiser of a local static runs on the first call only, so repeated calls do not
  // register the names again. The gift bar and its box are registered here along with the goals
  // dialog.
  static const bool once = [] {
    using engine::ComponentRegistry;
    ComponentRegistry::Add("UIGoals", &ComponentRegistry::AddWithFields<UIGoals>);
    ComponentRegistry::Add("GoalsItem", &ComponentRegistry::AddWithFields<GoalsItem>);
    ComponentRegistry::Add("UIMedal", &ComponentRegistry::AddWithFields<UIMedal>);
    ComponentRegistry::Add("UIExp", &ComponentRegistry::AddWithFields<UIExp>);
    ComponentRegistry::Add("UIGoalsGuide", &ComponentRegistry::AddWithFields<UIGoalsGuide>);
    ComponentRegistry::Add("UIGiftProgress", &ComponentRegistry::AddWithFields<UIGiftProgress>);
    ComponentRegistry::Add("UIGiftGet", &ComponentRegistry::AddWithFields<UIGiftGet>);
    return true;
  }();
  (void)once;
}

}  // namespace UITesvo
