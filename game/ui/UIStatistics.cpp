/*
 * Fills the statistics dialog from the TotalStats singleton and resets those totals through an
 * alert. Bind caches the layout's texts once; SetStats writes into that cache before the dialog
 * shows and again after a reset. Both address a text by column and figure index, so their orders
 * must agree.
 */
#include "game/ui/UIStatistics.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameDialogs.h"

namespace UITesvo {

void UIStatistics::Awake() {
  Bind();
}

void UIStatistics::Bind() {
  if (bound_) return;
  bound_ = true;
  // Joins the two name tables into field names: column 2 and figure 5 give "uiDraw3BestTime".
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    for (std::size_t f = 0; f < kFigures.size(); ++f)
      texts[c][f] = TextField(*this, (std::string("ui") + kColumns[c] + kFigures[f]).c_str());
  WireButton(*this, "uiConfirmBtn", [this] { OnConfirmBtn(); });
  WireButton(*this, "uiCloseBtn", [this] { OnConfirmBtn(); });
  WireButton(*this, "uiResetBtn", [this] { OnResetBtn(); });
}

void UIStatistics::SetStats() {
  // Binding here as well lets the figures be filled before Awake has run; bound_ keeps the buttons
  // from being wired twice.
  Bind();
  const game::TotalStats* stats = game::TotalStats::Instance();
  if (!stats) return;
  const std::array<game::TotalStats::Stats, 3> records = {stats->GetTotalStats(), stats->draw1(),
                                                          stats->draw3()};
  for (std::size_t c = 0; c < records.size(); ++c) {
    const game::TotalStats::Stats& r = records[c];
    // Same order as kFigures, because the index alone picks the text.
    const std::array<std::string, 8> values = {
        std::to_string(r.gamePlayed),    std::to_string(r.gameWon),
        std::to_string(r.winningStreak), r.WinPercentage(),
        std::to_string(r.bestMoves),     r.BestTime(),
        std::to_string(r.bestScore),     std::to_string(r.cumulativeScore)};
    for (std::size_t f = 0; f < values.size(); ++f) SetTextOf(texts[c][f], values[f]);
  }
}

// A missing field, an unresolved path or a node without a UIAlert all fall through to the scene
// search, which may still give null.
UIAlert* UIStatistics::Alert() const {
  if (Fields().contains("alert"))
    if (engine::Node* n = ResolveSceneNode(*this, Fields()["alert"]))
      if (auto* alert = n->GetComponent<UIAlert>()) return alert;
  return engine::SceneManager::Get().FindObjectOfType<UIAlert>(true);
}

void UIStatistics::OnResetBtn() {
  UIAlert* alert = Alert();
  if (!alert) {
    engine::log::Warning("UIStatistics: no alert to confirm the reset with; nothing reset");
    return;
  }
  // Nothing is erased here: the totals go when the alert runs this callback, which then refreshes
  // the visible figures.
  alert->Init(
      UIConstantString::STATS_RESET_TIP,
      [this] {
        if (game::TotalStats* stats = game::TotalStats::Instance()) stats->ResetData();
        SetStats();
      },
      false);
  alert->Show(true);
}

}  // namespace UITesvo
