#include "tools/dealgen/Player.h"

#include <optional>

#include "solver/Checker.h"

namespace dealgen {

namespace {

using solver::Action;
using solver::Card;
using K = solver::Action::Kind;

constexpr int kMaxActions = 2000;

bool Stacks(Card lower, Card upper) {
  return solver::RankOf(lower) - solver::RankOf(upper) == 1 && solver::IsRed(lower) != solver::IsRed(upper);
}

bool FitsFoundation(const View& v, Card card) {
  return v.foundations[solver::SuitOf(card)] == solver::RankOf(card) - 1;
}

// No card that could still want to lie on it is outside the foundations.
bool SafeUp(const View& v, Card card) {
  const int rank = solver::RankOf(card);
  if (rank <= 2) return true;
  const bool red = solver::IsRed(card);
  for (int suit = 0; suit < solver::kSuitCount; ++suit)
    if (solver::IsRedSuit(suit) != red && v.foundations[suit] < rank - 1) return false;
  return true;
}

// A column that takes `card` (not `except`): its top fits, or it is empty for a king.
std::optional<int> TargetFor(const View& v, Card card, int except) {
  for (int c = 0; c < solver::kColumnCount; ++c) {
    if (c == except) continue;
    const auto& col = v.columns[c];
    if (col.faceUp.empty()) {
      if (col.faceDown == 0 && solver::RankOf(card) == solver::kRankCount) return c;
    } else if (Stacks(col.faceUp.back(), card)) {
      return c;
    }
  }
  return std::nullopt;
}

Action ColumnMove(int from, int to, std::size_t count) {
  return {K::kColumnToColumn, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
          static_cast<std::uint8_t>(count)};
}

std::optional<Action> SafeFoundationMove(const View& v) {
  for (int c = 0; c < solver::kColumnCount; ++c) {
    const auto& up = v.columns[c].faceUp;
    if (!up.empty() && FitsFoundation(v, up.back()) && SafeUp(v, up.back()))
      return Action{K::kColumnToFoundation, static_cast<std::uint8_t>(c)};
  }
  if (v.wasteCount > 0 && FitsFoundation(v, v.wasteTop) && SafeUp(v, v.wasteTop))
    return Action{K::kWasteToFoundation};
  return std::nullopt;
}

// Turning a face-down card up, the column with most face-down cards first.
std::optional<Action> UncoveringMove(const View& v) {
  std::optional<Action> best;
  int bestDown = 0;
  for (int c = 0; c < solver::kColumnCount; ++c) {
    const auto& col = v.columns[c];
    if (col.faceDown <= bestDown || col.faceUp.empty()) continue;
    if (col.faceUp.size() == 1 && FitsFoundation(v, col.faceUp.back())) {
      best = Action{K::kColumnToFoundation, static_cast<std::uint8_t>(c)};
      bestDown = col.faceDown;
      continue;
    }
    if (const auto to = TargetFor(v, col.faceUp.front(), c)) {
      best = ColumnMove(c, *to, col.faceUp.size());
      bestDown = col.faceDown;
    }
  }
  return best;
}

std::optional<Action> WasteMove(const View& v) {
  if (v.wasteCount == 0) return std::nullopt;
  if (FitsFoundation(v, v.wasteTop)) return Action{K::kWasteToFoundation};
  if (const auto to = TargetFor(v, v.wasteTop, -1))
    return Action{K::kWasteToColumn, 0, static_cast<std::uint8_t>(*to)};
  return std::nullopt;
}

// A top card up when the card under it can then go somewhere or go up too.
std::optional<Action> UsefulFoundationMove(const View& v) {
  for (int c = 0; c < solver::kColumnCount; ++c) {
    const auto& up = v.columns[c].faceUp;
    if (up.size() < 2 || !FitsFoundation(v, up.back())) continue;
    View after = v;
    ++after.foundations[solver::SuitOf(up.back())];
    const Card under = up[up.size() - 2];
    if (FitsFoundation(after, under) || TargetFor(after, under, c))
      return Action{K::kColumnToFoundation, static_cast<std::uint8_t>(c)};
  }
  return std::nullopt;
}

// A king waiting for a column: on top of the waste, or heading a face-up run that
// lies on face-down cards.
bool KingWaits(const View& v) {
  if (v.wasteCount > 0 && solver::RankOf(v.wasteTop) == solver::kRankCount) return true;
  for (const auto& col : v.columns)
    if (col.faceDown > 0 && !col.faceUp.empty() && solver::RankOf(col.faceUp.front()) == solver::kRankCount)
      return true;
  return false;
}

// A column emptied for a waiting king: a run without face-down cards under it, not
// headed by a king, moved onto another column.
std::optional<Action> ColumnForAKing(const View& v) {
  if (!KingWaits(v)) return std::nullopt;
  for (const auto& col : v.columns)
    if (col.faceUp.empty() && col.faceDown == 0) return std::nullopt;  // one is free already
  for (int c = 0; c < solver::kColumnCount; ++c) {
    const auto& col = v.columns[c];
    if (col.faceDown > 0 || col.faceUp.empty() || solver::RankOf(col.faceUp.front()) == solver::kRankCount)
      continue;
    if (const auto to = TargetFor(v, col.faceUp.front(), c)) return ColumnMove(c, *to, col.faceUp.size());
  }
  return std::nullopt;
}

// Part of a run moved onto another column so that the card it lay on goes up.
std::optional<Action> RunOffAFoundationCard(const View& v) {
  for (int c = 0; c < solver::kColumnCount; ++c) {
    const auto& up = v.columns[c].faceUp;
    for (std::size_t k = 0; k + 1 < up.size(); ++k) {
      if (!FitsFoundation(v, up[k])) continue;
      if (const auto to = TargetFor(v, up[k + 1], c)) return ColumnMove(c, *to, up.size() - k - 1);
    }
  }
  return std::nullopt;
}

int PassLength(const View& v) {
  return (v.stockCount + v.wasteCount + v.drawCount - 1) / v.drawCount + 1;
}

}  // namespace

View ViewOf(const solver::Position& p) {
  View v;
  for (int c = 0; c < solver::kColumnCount; ++c) {
    v.columns[c].faceDown = p.faceDown[c];
    v.columns[c].faceUp.assign(p.columns[c].begin() + p.faceDown[c], p.columns[c].end());
  }
  v.foundations = p.foundations;
  v.stockCount = static_cast<int>(p.stock.size());
  v.wasteCount = static_cast<int>(p.waste.size());
  if (!p.waste.empty()) v.wasteTop = p.waste.back();
  v.drawCount = p.drawCount;
  return v;
}

std::optional<Action> ChooseAction(const View& v, PlayerMemory& memory) {
  // The card a run was just moved off goes up now, as it was moved for.
  if (memory.pendingUp >= 0) {
    const Card card = static_cast<Card>(memory.pendingUp);
    memory.pendingUp = -1;
    for (int c = 0; c < solver::kColumnCount; ++c) {
      const auto& up = v.columns[c].faceUp;
      if (!up.empty() && up.back() == card && FitsFoundation(v, card))
        return Action{K::kColumnToFoundation, static_cast<std::uint8_t>(c)};
    }
  }
  std::optional<Action> action = SafeFoundationMove(v);
  if (!action) action = UncoveringMove(v);
  if (!action) action = WasteMove(v);
  if (!action) action = UsefulFoundationMove(v);
  if (!action) {
    action = RunOffAFoundationCard(v);
    if (action) {
      const auto& up = v.columns[action->from].faceUp;
      memory.pendingUp = up[up.size() - action->count - 1];
    }
  }
  if (!action) action = ColumnForAKing(v);
  if (action) {
    memory.drawsSinceProgress = 0;
    return action;
  }
  if (memory.drawsSinceProgress > PassLength(v)) return std::nullopt;  // a pass without progress
  if (v.stockCount > 0) {
    ++memory.drawsSinceProgress;
    return Action{K::kDraw};
  }
  if (v.wasteCount >= 2) {
    ++memory.drawsSinceProgress;
    return Action{K::kRecycle};
  }
  return std::nullopt;
}

PlayedGame PlayLikeAPerson(const solver::Deal& deal, int drawCount) {
  PlayedGame game;
  solver::Position table = solver::PositionFromDeal(deal, drawCount);
  PlayerMemory memory;
  while (static_cast<int>(game.actions.size()) < kMaxActions) {
    if (solver::IsWon(table)) {
      game.won = true;
      break;
    }
    const auto action = ChooseAction(ViewOf(table), memory);
    if (!action) break;
    game.actions.push_back(*action);
    // The table plays the move; a move it refuses ends the game (the checker test
    // replays every game, so such a fault shows there).
    if (!solver::ApplyAction(table, *action).empty()) break;
  }
  return game;
}

}  // namespace dealgen
