/*
 * Keeps the undo stack and scores each move as it is recorded.
 */
#include "game/table/MoveHistory.h"

#include "game/table/TableHost.h"

namespace game {

namespace {
bool IsSite(int index) {
  return index >= 0 && index <= 3;
}
constexpr int kWasteIndex = 5;
}  // namespace

// Bonuses add up: waste to foundation gives 10 + 5 = 15. The total is stored in the move so that
// UndoMove can subtract it.
void MoveHistory::Add(Move move) {
  ScoreKeeper& stats = host_.Score();
  if (IsSite(move.to)) {
    move.score += stats.Move2Site();
    host_.Broadcast("CollectingCard", 1);
  }
  if (IsSite(move.from)) move.score += stats.MoveOutSite();
  if (move.flip) move.score += stats.FlipCard();
  if (move.from == kWasteIndex) move.score += stats.DrawCard();
  stats.AddMoves();
  moveList.push_back(move);
}

std::optional<Move> MoveHistory::Pop() {
  // An empty stack counts no move.
  if (moveList.empty()) return std::nullopt;
  host_.Score().AddMoves();
  Move move = moveList.back();
  moveList.pop_back();
  return move;
}

}  // namespace game
