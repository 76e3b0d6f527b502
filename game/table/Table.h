// The card table: the 52 cards, the 14 piles, the move rules and the undo history,
// with the player's input on cards and the per-frame steps that move them. It is plain
// code; the scene view mirrors it and routes pointer events into it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "game/table/CardBase.h"
#include "game/table/MoveHistory.h"
#include "game/table/MoveRule.h"
#include "game/table/TableHost.h"

namespace game {

class CardDeck;
class CardDraw;
class CardSite;
class CardAnchor;

class Table {
 public:
  explicit Table(TableHost& host);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  TableHost& host() { return host_; }
  MoveRule& rules() { return rules_; }
  const MoveRule& rules() const { return rules_; }
  MoveHistory& history() { return history_; }

  // The 52 cards in deck-list order: suit-major, so suit s, rank r is element 13 s + r - 1.
  const std::vector<CardBase*>& deck() const { return deck_; }
  CardBase* Card(int suit, int rank) const { return deck_[13 * suit + rank - 1]; }

  CardDeck* cardDeck() const { return cardDeck_; }
  CardDraw* cardDraw() const { return cardDraw_; }
  const std::vector<CardSite*>& cardSiteList() const { return cardSiteList_; }
  const std::vector<CardAnchor*>& cardAnchorList() const { return cardAnchorList_; }
  // The thirteen piles that hold cards in play: stock, waste, foundations, columns.
  std::vector<CardSlot*> PlayPiles() const;

  // Card size in table units (the card back sprite's size); the column compression and
  // the hint frame use the height.
  engine::Vec2 cardSize{96, 134};
  // World units per table unit: 2 / the canvas height in table units (1280 in portrait,
  // 720 in landscape), so the screen stays 2 world units tall in both.
  float unit = kWorldPerTableUnit;
  // The lowest y (table units, origin at the screen centre, y up) a column's last card
  // may reach before the column squeezes its face-up gaps, for portrait and landscape.
  // Portrait: above the bottom bar (132 high) and the wand button rising 134 out of it,
  // which stand over the outer columns. Landscape: the bars are side strips, so the
  // screen's bottom edge.
  float columnFloor[2] = {-640.f + 132.f + 134.f + 6.f, -360.f};

  // Player input on a card, as the card view hands it over (each gated on the card and
  // on the host's Clickable). The drag position is the pointer in world units.
  void TapCard(CardBase* card);
  // `grabWorld`, when given, is where the pointer went down: the card keeps that point
  // under the pointer instead of centring itself on it.
  void BeginDrag(CardBase* card, std::optional<engine::Vec3> grabWorld = std::nullopt);
  void Drag(CardBase* card, engine::Vec3 pointerWorld);
  void EndDrag(CardBase* card);
  // Some card is being dragged.
  bool Dragging() const;
  // A click on the stock pile itself (its empty area).
  void PressStock();

  // Screen height in pixels, for the drag scale 720 / height.
  void SetScreenHeight(float pixels);

  // One frame: timers, card flights and clips, then every pile's ordinary and late step.
  void Update(float dt);
  double time() const { return time_; }
  // Seconds until the table next needs a frame: 0 while a card moves or a clip plays,
  // else until the next timer (a large number when none).
  double SecondsUntilDue() const;

  // Runs `fn` after `delay` seconds of table time. Cancel by tag.
  void Schedule(float delay, std::function<void()> fn, std::string tag = {});
  void CancelScheduled(const std::string& tag);

  // Undo of the newest move (the caller has checked the game's flags).
  bool UndoMove();

  // Every card face down at the origin, in no pile; every pile emptied.
  void ResetAll();

  // The table's own consistency: 52 distinct cards, each in exactly the pile it names.
  bool CheckConsistent(std::string* why = nullptr) const;

 private:
  struct Timer {
    double at;
    std::function<void()> fn;
    std::string tag;
  };

  TableHost& host_;
  MoveRule rules_;
  MoveHistory history_;
  std::vector<std::unique_ptr<CardBase>> cards_;
  std::vector<CardBase*> deck_;
  CardDeck* cardDeck_ = nullptr;
  CardDraw* cardDraw_ = nullptr;
  std::vector<CardSite*> cardSiteList_;
  std::vector<CardAnchor*> cardAnchorList_;
  std::vector<Timer> timers_;
  double time_ = 0;
  float screenHeight_ = 1280;
  engine::Vec3 grabOffset_;
  float scaleDiff_ = 720.0f / 1280.0f;
};

}  // namespace game
