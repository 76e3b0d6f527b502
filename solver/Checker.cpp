/*
 * Replays a list of actions on a copy of a position and reports the first one the rules forbid.
 * CheckSolution validates the start position, then passes the actions in order to ApplyAction,
 * which tests a move completely before it changes the table. The small helpers hold the stacking,
 * foundation and face-up rules that the moves share. Whether the game is won is judged once, after
 * the last action.
 */
#include "solver/Checker.h"

#include <algorithm>
#include <array>

namespace solver {

namespace {

bool Stacks(Card lower, Card upper) {
  return RankOf(lower) - RankOf(upper) == 1 && IsRed(lower) != IsRed(upper);
}

// An empty column takes a king only. Otherwise the top card must be face up and the new card one
// rank lower in the other colour.
bool Fits(const Position& p, int column, Card card) {
  const auto& col = p.columns[column];
  if (col.empty()) return RankOf(card) == kRankCount;
  return p.faceDown[column] < col.size() && Stacks(col.back(), card);
}

// A foundation is stored as its top rank, 0 when empty, so an ace (1) fits 0 and nothing fits
// after 13. This raises the foundation only; the caller still has to remove the card from where it
// lay.
bool ToFoundation(Position& p, Card card) {
  std::uint8_t& top = p.foundations[SuitOf(card)];
  if (RankOf(card) != top + 1) return false;
  ++top;
  return true;
}

// The card below a card that left a column is turned face up.
void TurnUp(Position& p, int column) {
  const auto size = p.columns[column].size();
  // With 3 cards face down in a column of 4, removing the top leaves size 3, so the count drops to
  // 2 and the new top is face up. An emptied column gets 0.
  if (p.faceDown[column] >= size) p.faceDown[column] = static_cast<std::uint8_t>(size == 0 ? 0 : size - 1);
}

bool ValidColumn(int column) {
  return column >= 0 && column < kColumnCount;
}

}  // namespace

std::string ApplyAction(Position& p, const Action& a) {
  using K = Action::Kind;
  switch (a.kind) {
    case K::kDraw: {
      if (p.stock.empty()) return "draw from an empty stock";
      // The last draw may be short: draw three with 2 cards left turns up 2. The front of the
      // stock is drawn first and the last card drawn becomes the waste top.
      const auto count = std::min<std::size_t>(static_cast<std::size_t>(p.drawCount), p.stock.size());
      p.waste.insert(p.waste.end(), p.stock.begin(), p.stock.begin() + static_cast<std::ptrdiff_t>(count));
      p.stock.erase(p.stock.begin(), p.stock.begin() + static_cast<std::ptrdiff_t>(count));
      return {};
    }
    case K::kRecycle:
      if (!p.stock.empty()) return "recycle with cards in the stock";
      if (p.waste.size() < 2) return "recycle with fewer than two waste cards";
      if (p.recyclesLeft == 0) return "no recycles left";
      // Only a positive count is used up; a negative one stays as it is and sets no limit.
      if (p.recyclesLeft > 0) --p.recyclesLeft;
      // Turning the waste over puts its bottom card on top of the stock.
      p.stock = std::move(p.waste);
      // A moved-from vector has no promised content, so it is emptied explicitly.
      p.waste.clear();
      return {};
    case K::kWasteToFoundation:
      if (p.waste.empty()) return "empty waste";
      if (!ToFoundation(p, p.waste.back())) return "waste card does not fit a foundation";
      p.waste.pop_back();
      return {};
    case K::kWasteToColumn:
      if (p.waste.empty()) return "empty waste";
      if (!ValidColumn(a.to)) return "no such column";
      if (!Fits(p, a.to, p.waste.back())) return "waste card does not fit the column";
      p.columns[a.to].push_back(p.waste.back());
      p.waste.pop_back();
      return {};
    case K::kColumnToFoundation: {
      if (!ValidColumn(a.from)) return "no such column";
      auto& col = p.columns[a.from];
      if (col.empty()) return "empty column";
      if (!ToFoundation(p, col.back())) return "column card does not fit a foundation";
      col.pop_back();
      TurnUp(p, a.from);
      return {};
    }
    case K::kColumnToColumn: {
      // Source and target must differ, because the insert below copies from one column while it
      // grows the other.
      if (!ValidColumn(a.from) || !ValidColumn(a.to) || a.from == a.to) return "no such pair of columns";
      auto& from = p.columns[a.from];
      if (a.count < 1 || a.count > from.size()) return "not that many cards";
      const std::size_t start = from.size() - a.count;
      // Moving 4 cards out of 7 gives start 3, which is allowed with up to 3 cards face down.
      if (start < p.faceDown[a.from]) return "moving a face-down card";
      for (std::size_t i = start + 1; i < from.size(); ++i)
        if (!Stacks(from[i - 1], from[i])) return "not a run";
      if (!Fits(p, a.to, from[start])) return "run does not fit the column";
      auto& to = p.columns[a.to];
      to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(start), from.end());
      from.resize(start);
      TurnUp(p, a.from);
      return {};
    }
    case K::kFoundationToColumn: {
      if (a.from >= kSuitCount || p.foundations[a.from] == 0) return "empty foundation";
      if (!ValidColumn(a.to)) return "no such column";
      // The top card is rebuilt from its suit and rank: hearts (2) at 5 gives card 30.
      const Card card = MakeCard(a.from, p.foundations[a.from]);
      if (!Fits(p, a.to, card)) return "foundation card does not fit the column";
      p.columns[a.to].push_back(card);
      --p.foundations[a.from];
      return {};
    }
  }
  return "unknown action";
}

CheckResult CheckSolution(const Position& position, const std::vector<Action>& actions) {
  CheckResult result;
  if (!CheckPosition(position, &result.error)) {
    result.error = "invalid position: " + result.error;
    return result;
  }
  Position table = position;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::string error = ApplyAction(table, actions[i]);
    if (!error.empty()) {
      // This index has a meaning only together with an action's error; an invalid position also
      // leaves it at 0.
      result.failedAt = i;
      result.error = ToString(actions[i]) + ": " + error;
      return result;
    }
  }
  result.legal = true;
  result.won = IsWon(table);
  if (!result.won) result.error = "not all cards reached the foundations";
  return result;
}

CheckResult CheckSolution(const Deal& deal, int drawCount, const std::vector<Action>& actions) {
  // The deal is checked before it becomes a position; the draw count is checked later, by
  // CheckPosition.
  if (!deal.IsValid()) {
    CheckResult result;
    result.error = "invalid deal";
    return result;
  }
  return CheckSolution(PositionFromDeal(deal, drawCount), actions);
}

}  // namespace solver
