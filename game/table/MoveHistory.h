// The in-memory undo stack. Recording a move scores it; popping one counts the undo.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/table/Move.h"

namespace game {

class TableHost;

class MoveHistory {
 public:
  explicit MoveHistory(TableHost& host) : host_(host) {}

  std::vector<Move> moveList;
  static constexpr const char* saveDataName = "MoveHistory";

  // Scores the move (foundation in/out, turn-up, from the waste), counts it, appends it.
  void Add(Move move);
  // The newest move removed (counting the undo as a move), or nullopt when empty.
  std::optional<Move> Pop();
  int Count() const { return static_cast<int>(moveList.size()); }
  void Clear() { moveList.clear(); }
  const std::vector<Move>& Get() const { return moveList; }

 private:
  TableHost& host_;
};

}  // namespace game
