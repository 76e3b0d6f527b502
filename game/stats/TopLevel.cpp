/*
 * Shows the stored level and experience as a medal picture, a bar and a number. Awake finds the
 * widgets and subscribes to the broadcast; Start and each broadcast then run UpdateMedal, which
 * takes a fresh View from Compute and applies it to the widgets that exist.
 */
#include "game/stats/TopLevel.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ExpManager.h"

namespace game {

TopLevel::View TopLevel::Compute() {
  View v;
  const DataStatistics* data = DataStatistics::Instance();
  const ExpManager* exp = ExpManager::Instance();
  if (!data) return v;
  v.levelText = std::to_string(data->GetMissionLevel());
  const ExpObjectCsv* row = exp ? exp->GetExpData(data->GetMissionLevel()) : nullptr;
  // Without a row for the level, the number is still shown, with an empty medal name and a bar of
  // width 0.
  if (!row) return v;
  v.medalSprite = core::Format(medal, row->medal);
  v.barWidth = ExpManager::BarWidth(data->GetMissionExp(), row->expValue, kBarWidth);
  return v;
}

void TopLevel::BindFields() {
  auto field = [this](const char* name) -> engine::Node* {
    return Fields().contains(name) ? FieldNode(name) : nullptr;
  };
  // A widget that was assigned before Awake is kept; the layout only fills the pointers that are
  // still null.
  if (engine::Node* n = field("medal_Img"); n && !medal_Img) medal_Img = n->GetComponent<engine::Image>();
  if (engine::Node* n = field("expBar"); n && !expBar) expBar = n;
  if (engine::Node* n = field("LevelText"); n && !LevelText) LevelText = n->GetComponent<engine::Text>();
}

void TopLevel::Awake() {
  BindFields();
  Messenger::AddListener(EventDefine::UPDATETOPMEDAL, this, &TopLevel::UpdateMedal);
  listening_ = true;
}

void TopLevel::Start() {
  UpdateMedal();
}

void TopLevel::OnDestroy() {
  // The flag limits removal to a listener that Awake really added.
  if (listening_) Messenger::RemoveListener(EventDefine::UPDATETOPMEDAL, this, &TopLevel::UpdateMedal);
  listening_ = false;
}

void TopLevel::UpdateMedal() {
  const View v = Compute();
  if (medal_Img && !v.medalSprite.empty()) {
    engine::SpritePtr sprite =
        getSprite ? getSprite(v.medalSprite) : engine::Resources::FindSprite(v.medalSprite);
    // When no picture is found, the medal shown so far stays.
    if (sprite) medal_Img->SetSprite(sprite);
  }
  if (expBar) expBar->SetSizeDelta({v.barWidth, v.barHeight});
  if (LevelText) LevelText->SetText(v.levelText);
}

}  // namespace game
