// A player model for rating deals as a person meets them: it sees only what the table
// shows (the face-up column cards, the foundations, the waste's top card, how many
// cards lie face down and in the stock) and plays by the rules a good casual player
// follows, without looking ahead:
//   1. a card that can never be needed in a column goes to its foundation;
//   2. a move that turns a face-down card up (the whole face-up run moved onto another
//      column, or a top card played up), the column with most face-down cards first;
//   3. a king's run into an empty column when it uncovers a face-down card;
//   4. the waste card to a foundation, then onto a column;
//   5. a column card up when that lets the card under it go somewhere or go up, and
//      part of a run moved onto another column when the card under it then goes up;
//   6. a run without face-down cards under it moved on to free its column for a king
//      that waits for one (on the waste, or heading a run on face-down cards);
//   7. otherwise a draw, or the waste turned back when the stock is empty.
// It gives up when a whole pass through the stock brought nothing but draws, and after
// 2,000 actions. The model never reads a face-down card: it decides on a View, and only
// the table turns its moves into the next position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/Action.h"
#include "solver/Deal.h"
#include "solver/Position.h"

namespace dealgen {

// What a player sees of a position.
struct View {
  struct Column {
    int faceDown = 0;
    std::vector<solver::Card> faceUp;  // bottom to top
  };
  std::array<Column, solver::kColumnCount> columns;
  std::array<std::uint8_t, solver::kSuitCount> foundations{};
  int stockCount = 0;
  int wasteCount = 0;
  solver::Card wasteTop = 0;  // when wasteCount > 0
  int drawCount = 1;
};

View ViewOf(const solver::Position& position);

// The model's next action on what it sees; nullopt when it gives up on the position.
struct PlayerMemory {
  int drawsSinceProgress = 0;  // draws and recycles since the last other action
  int pendingUp = -1;          // a card a run was moved off, to go up next
};
std::optional<solver::Action> ChooseAction(const View& view, PlayerMemory& memory);

struct PlayedGame {
  bool won = false;
  std::vector<solver::Action> actions;
};

// Plays the deal from its start to a win or until the model gives up.
PlayedGame PlayLikeAPerson(const solver::Deal& deal, int drawCount);

}  // namespace dealgen
