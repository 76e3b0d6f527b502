// Every daily screen in its portrait and landscape copy ([0] portrait, [1] landscape),
// made in one call, with setters that connect both copies to the same game hooks. The
// help pager lives inside each calendar's layout and needs no wiring.
//
//   UITesvo::RegisterDailyDialogs();
//   daily_ = UITesvo::DailyDialogs::Create(root);
//   daily_.SetPlayDaily([](const engine::DateTime& d) { /* show the table, start d */ });
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/time/Clock.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyBoards.h"
#include "game/daily/UIDailyDialogs.h"

namespace engine {
class Node;
}

namespace UITesvo {

struct DailyDialogs {
  std::array<UIDaily*, 2> uiDaily{};
  std::array<UIDailyNotice*, 2> uiDailyNotice{};
  std::array<UIDaily3*, 2> ui7Day{};
  std::array<UIDaily2*, 2> uiDaily2{};

  // Instantiates "UIDaily", "UIDailyNotice", "UIDaily3", "UIDaily2" and their "_L"
  // copies under `parent` (a missing one is logged and left null).
  static DailyDialogs Create(engine::Node* parent);

  // The calendar's play, replay and unlock-play (after its video).
  void SetPlayDaily(const std::function<void(const engine::DateTime&)>& fn);
  // The calendar's close button.
  void SetCalendarCloseBtn(const std::function<void()>& fn);
  // The notice's answer: true = play (open the calendar), false = later.
  void SetNoticeCallback(const std::function<void(bool)>& fn);
  // The score board's new game (reason "daily"), after it has closed.
  void SetStartNewGame(const std::function<void(const std::string&)>& fn);
  // True when every screen exists in both copies.
  bool Complete() const;
};

}  // namespace UITesvo
