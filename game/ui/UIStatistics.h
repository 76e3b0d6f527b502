// The statistics dialog: the lasting totals in three columns (both draw modes, draw
// one, draw three), and a reset behind a confirmation.
//
// Layout fields: uiResetBtn, uiConfirmBtn, uiCloseBtn (buttons), alert (path of the
// UIAlert to confirm with; default: the scene's UIAlert), and one text per figure and
// column named "ui" + column + figure, e.g. "uiDraw3BestTime".
#pragma once

#include <array>
#include <string>

#include "engine/ui/Text.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

class UIAlert;

class UIStatistics : public UIDialog {
 public:
  static constexpr std::array<const char*, 3> kColumns = {"Total", "Draw1", "Draw3"};
  static constexpr std::array<const char*, 8> kFigures = {"GamesPlayed",   "GamesWon",       "WiningStreak",
                                                          "WinPercentage", "BestMoves",      "BestTime",
                                                          "BestScore",     "CumulativeScore"};

  // texts[column][figure]; null where the layout has none.
  std::array<std::array<engine::Text*, 8>, 3> texts{};

  void SetStats();
  void OnConfirmBtn() { Close(true); }
  void OnResetBtn();
  engine::Text* Figure(int column, int figure) const { return texts[column][figure]; }

 protected:
  void Awake() override;
  void BeforeShow() override { SetStats(); }

 private:
  void Bind();
  UIAlert* Alert() const;
  bool bound_ = false;
};

}  // namespace UITesvo
