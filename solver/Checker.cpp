#include "solver/Checker.h"

#include <algorithm>
#include <array>

namespace solver {

namespace {

struct TableauCard {
  Card card;
  bool faceUp;
};

// The table exactly as a player sees it: stock top is the back of the vector.
class Table {
 public:
  Table(const Deal& deal, int drawCount) : drawCount_(drawCount) {
    for (int c = 0; c < kColumnCount; ++c) {
      for (Card card : deal.columns[c]) columns_[c].push_back({card, false});
      columns_[c].back().faceUp = true;
    }
    stock_.assign(deal.stock.rbegin(), deal.stock.rend());
  }

  // Applies one action; returns an empty string on success, else why it is illegal.
  std::string Apply(const Action& a) {
    using K = Action::Kind;
    switch (a.kind) {
      case K::kDraw: {
        if (stock_.empty()) return "draw from an empty stock";
        for (int i = 0; i < drawCount_ && !stock_.empty(); ++i) {
          waste_.push_back(stock_.back());
          stock_.pop_back();
        }
        return {};
      }
      case K::kRecycle:
        if (!stock_.empty()) return "recycle with cards in the stock";
        if (waste_.size() < 2) return "recycle with fewer than two waste cards";
        stock_.assign(waste_.rbegin(), waste_.rend());
        waste_.clear();
        return {};
      case K::kWasteToFoundation:
        if (waste_.empty()) return "empty waste";
        if (!ToFoundation(waste_.back())) return "waste card does not fit a foundation";
        waste_.pop_back();
        return {};
      case K::kWasteToColumn:
        if (waste_.empty()) return "empty waste";
        if (!Fits(a.to, waste_.back())) return "waste card does not fit the column";
        columns_[a.to].push_back({waste_.back(), true});
        waste_.pop_back();
        return {};
      case K::kColumnToFoundation: {
        auto& col = columns_[a.from];
        if (col.empty()) return "empty column";
        if (!ToFoundation(col.back().card)) return "column card does not fit a foundation";
        col.pop_back();
        TurnUp(a.from);
        return {};
      }
      case K::kColumnToColumn: {
        auto& from = columns_[a.from];
        if (a.count < 1 || a.count > from.size()) return "not that many cards";
        const std::size_t start = from.size() - a.count;
        for (std::size_t i = start; i < from.size(); ++i)
          if (!from[i].faceUp) return "moving a face-down card";
        for (std::size_t i = start + 1; i < from.size(); ++i)
          if (!Stacks(from[i - 1].card, from[i].card)) return "not a run";
        if (!Fits(a.to, from[start].card)) return "run does not fit the column";
        auto& to = columns_[a.to];
        to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(start), from.end());
        from.resize(start);
        TurnUp(a.from);
        return {};
      }
      case K::kFoundationToColumn: {
        if (a.from >= 4 || foundations_[a.from] == 0) return "empty foundation";
        const Card card = MakeCard(a.from, foundations_[a.from]);
        if (!Fits(a.to, card)) return "foundation card does not fit the column";
        columns_[a.to].push_back({card, true});
        --foundations_[a.from];
        return {};
      }
    }
    return "unknown action";
  }

  bool Won() const {
    return std::all_of(foundations_.begin(), foundations_.end(), [](int r) { return r == kRankCount; });
  }

 private:
  static bool Stacks(Card lower, Card upper) {
    return RankOf(lower) - RankOf(upper) == 1 && IsRed(lower) != IsRed(upper);
  }

  bool Fits(int column, Card card) const {
    const auto& col = columns_[column];
    if (col.empty()) return RankOf(card) == kRankCount;
    return col.back().faceUp && Stacks(col.back().card, card);
  }

  bool ToFoundation(Card card) {
    int& top = foundations_[SuitOf(card)];
    if (RankOf(card) != top + 1) return false;
    ++top;
    return true;
  }

  void TurnUp(int column) {
    if (!columns_[column].empty()) columns_[column].back().faceUp = true;
  }

  int drawCount_;
  std::array<std::vector<TableauCard>, kColumnCount> columns_;
  std::vector<Card> stock_;  // back() is drawn next
  std::vector<Card> waste_;  // back() is playable
  std::array<int, kSuitCount> foundations_{};
};

}  // namespace

CheckResult CheckSolution(const Deal& deal, int drawCount, const std::vector<Action>& actions) {
  CheckResult result;
  if (!deal.IsValid()) {
    result.error = "invalid deal";
    return result;
  }
  Table table(deal, drawCount);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::string error = table.Apply(actions[i]);
    if (!error.empty()) {
      result.failedAt = i;
      result.error = ToString(actions[i]) + ": " + error;
      return result;
    }
  }
  result.legal = true;
  result.won = table.Won();
  if (!result.won) result.error = "not all cards reached the foundations";
  return result;
}

}  // namespace solver
