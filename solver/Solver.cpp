#include "solver/Solver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <deque>

#include "solver/Checker.h"

namespace solver {

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kSolvable:
      return "solvable";
    case Verdict::kUnsolvable:
      return "unsolvable";
    case Verdict::kUnknown:
      return "unknown";
  }
  return "unknown";
}

namespace {

constexpr int kMaxColumnCards = 20;          // six face-down cards under a full king-to-ace run
constexpr std::size_t kMaxDepth = 20000;     // deeper paths are given up as unknown
constexpr std::uint64_t kAttemptUnit = 250;  // positions in the shortest attempt
// Marks the key of a position searched without a duty (in the same table).
constexpr std::uint64_t kSearchedFreely = 0x2545f4914f6cdd1dull;
// Priority noise of the later attempts: about the spread of the priorities, so each
// later attempt follows a rather different order (measured better than a light shake).
constexpr int kNoise = 1000;
// Positions a draw-one search expands before its loss proof splits cases on twins.
constexpr std::uint64_t kSplitProofAfter = 1000;

struct Column {
  std::uint8_t n = 0;       // cards in the column
  std::uint8_t hidden = 0;  // face-down cards at the bottom (always the dealt ones)
  std::array<Card, kMaxColumnCards> c{};
  Card Top() const { return c[n - 1]; }
};

// The stock and waste together keep the order of the original stock (drawing, playing
// a waste card and recycling all preserve it), so they are one list and a split point:
// talon[0 .. wastePos) is the waste (top at wastePos - 1), the rest is the stock.
struct State {
  std::array<Column, kColumnCount> col;
  std::array<std::uint8_t, kSuitCount> found{};  // cards on each suit's foundation
  std::array<Card, kStockCards> talon{};
  std::uint8_t talonLen = 0;
  std::uint8_t wastePos = 0;
  std::uint32_t talonMask = 0;    // which original stock cards remain, for the key
  std::uint64_t faceUpCards = 0;  // the face-up column cards, as a card mask
  std::uint64_t talonCards = 0;   // the stock and waste cards, as a card mask
  std::int8_t recycles = -1;      // recycles left when the rules limit them, else -1
  // Each column's part of the position key, kept between positions: a move changes one
  // or two columns, and only columns marked stale are worked out again.
  std::array<std::uint64_t, kColumnCount> columnKeys{};
  std::uint8_t stale = (1u << kColumnCount) - 1;
  void Touch(int column) { stale |= static_cast<std::uint8_t>(1u << column); }
};

// What the next move must do after a move that is only worth making for the move right
// after it (see the duties of the search): change one column, or fill one of the empty
// columns. A foundation card coming down always counts.
struct Duty {
  std::int8_t column = -1;      // this column must change: its size or its top card
  std::uint8_t n = 0;           // ... from this size
  Card top = 0;                 // ... and this top card
  std::uint8_t emptyMask = 0;   // or one of these empty columns must receive a king
  bool fromFoundation = false;  // the top card came down from its foundation
  bool fromStock = false;       // the top card came from the stock (draw one)
  // After a split, the card at the bottom of the run split off: its coming straight back
  // would only restore the position before the split.
  Card splitOff = kNoSplit;
  static constexpr Card kNoSplit = 0xff;

  bool Active() const { return column >= 0 || emptyMask != 0; }
  std::uint64_t Salt() const {
    return (static_cast<std::uint64_t>(column + 1) | static_cast<std::uint64_t>(n) << 8 |
            static_cast<std::uint64_t>(top) << 16 | static_cast<std::uint64_t>(emptyMask) << 24 |
            static_cast<std::uint64_t>(fromFoundation) << 32 | static_cast<std::uint64_t>(fromStock) << 33 |
            static_cast<std::uint64_t>(splitOff) << 40) *
           0xd6e8feb86659fd93ull;
  }
};

// The table entries a position on the search path added: its key, and for a position
// without a duty the mark of the very position searched freely (0 when none).
struct Entries {
  std::uint64_t key = 0;
  std::uint64_t freeMark = 0;
  std::uint64_t offCycleMark = 0;  // in draw three, the mark of a waste size off the cycle
};

// One position on the search path: the position, the duty it is under, its table
// entries, the next of its moves to try, and where the path stood before the move
// into its child.
struct Frame {
  State state;
  Duty duty;
  Entries entries;
  std::size_t next = 0;
  std::size_t childMark = 0;
};

struct Move {
  enum Kind : std::uint8_t { kColToFound, kColToCol, kTalonToFound, kTalonToCol, kFoundToCol };
  Kind kind;
  std::uint8_t from;   // column, or suit for kFoundToCol
  std::uint8_t to;     // column
  std::uint8_t count;  // cards moved for kColToCol
  std::uint8_t pos;    // talon moves: the card's index + 1 (the waste size when it is on top)
  std::int16_t prio;
  std::uint8_t recycled = 0;  // talon moves: reaching the card turns the waste over once
};

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

// XOR that turns a card into its twin (same rank, the other suit of its colour).
constexpr std::array<Card, kCardCount> kTwinFlip = [] {
  std::array<Card, kCardCount> flip{};
  for (int c = 0; c < kCardCount; ++c) {
    const Card card = static_cast<Card>(c);
    flip[c] = static_cast<Card>(card ^ MakeCard(TwinSuit(SuitOf(card)), RankOf(card)));
  }
  return flip;
}();

// The cards of the hearts and spades foundations: the higher card index of each pair
// of twins (hearts over diamonds, spades over clubs).
constexpr std::uint64_t kSuitLane = (1ull << kRankCount) - 1;
constexpr std::uint64_t kHigherTwinSuits =
    kSuitLane << (kHearts * kRankCount) | kSuitLane << (kSpades * kRankCount);

// Each card of a mask turned into its twin.
constexpr std::uint64_t TwinsOf(std::uint64_t cards) {
  const auto lane = [cards](int suit) { return (cards >> (suit * kRankCount)) & kSuitLane; };
  return lane(kClubs) << (kSpades * kRankCount) | lane(kSpades) << (kClubs * kRankCount) |
         lane(kDiamonds) << (kHearts * kRankCount) | lane(kHearts) << (kDiamonds * kRankCount);
}

constexpr std::uint64_t RankMask(int rank) {
  std::uint64_t mask = 0;
  for (int suit = 0; suit < kSuitCount; ++suit) mask |= 1ull << MakeCard(suit, rank);
  return mask;
}
constexpr std::uint64_t kAces = RankMask(1);
constexpr std::uint64_t kKings = RankMask(kRankCount);
constexpr std::uint64_t kAllCards = (1ull << kCardCount) - 1;

// The cards with a parent among `cards` (one of the other colour one rank higher): a
// shift of the other colour's lanes by one rank.
constexpr std::uint64_t ChildrenOf(std::uint64_t cards) {
  const auto lane = [cards](int suit) { return (cards >> (suit * kRankCount)) & kSuitLane; };
  const std::uint64_t blackParents = (lane(kClubs) | lane(kSpades)) >> 1;
  const std::uint64_t redParents = (lane(kDiamonds) | lane(kHearts)) >> 1;
  return blackParents << (kDiamonds * kRankCount) | blackParents << (kHearts * kRankCount) |
         redParents << (kClubs * kRankCount) | redParents << (kSpades * kRankCount);
}

// The cards with both parents among `cards`.
constexpr std::uint64_t ChildrenOfBoth(std::uint64_t cards) {
  const auto lane = [cards](int suit) { return (cards >> (suit * kRankCount)) & kSuitLane; };
  const std::uint64_t blackParents = (lane(kClubs) & lane(kSpades)) >> 1;
  const std::uint64_t redParents = (lane(kDiamonds) & lane(kHearts)) >> 1;
  return blackParents << (kDiamonds * kRankCount) | blackParents << (kHearts * kRankCount) |
         redParents << (kClubs * kRankCount) | redParents << (kSpades * kRankCount);
}

// For each card, the cards below its two parents in their suits (none for a king).
constexpr std::array<std::uint64_t, kCardCount> kParentsLowerCards = [] {
  std::array<std::uint64_t, kCardCount> lower{};
  for (int c = 0; c < kCardCount; ++c) {
    const Card card = static_cast<Card>(c);
    if (RankOf(card) == kRankCount) continue;
    for (const int suit : {IsRed(card) ? kClubs : kDiamonds, IsRed(card) ? kSpades : kHearts})
      lower[c] |= ((1ull << RankOf(card)) - 1) << (suit * kRankCount);
  }
  return lower;
}();

// Each card's children (the cards of the other colour one rank lower, which may lie on
// it in a column), so the hot loops need no rank or suit arithmetic.
constexpr std::array<std::uint64_t, kCardCount> kChildren = [] {
  std::array<std::uint64_t, kCardCount> children{};
  for (int c = 0; c < kCardCount; ++c) children[c] = ChildrenOf(1ull << c);
  return children;
}();

// Open-addressing set of 64-bit position keys that grows by doubling up to a byte cap.
class KeySet {
 public:
  explicit KeySet(std::size_t maxBytes) : maxSlots_(std::max<std::size_t>(kInitialSlots, maxBytes / 8)) {}

  void Reset() {
    if (slots_.size() != kInitialSlots) {
      slots_.assign(kInitialSlots, 0);
      slots_.shrink_to_fit();
    } else {
      std::fill(slots_.begin(), slots_.end(), 0);
    }
    used_ = 0;
    peakBytes_ = slots_.size() * sizeof(std::uint64_t);
  }

  enum class Insert { kAdded, kPresent, kFull };

  Insert Add(std::uint64_t key) {
    if (key == 0) key = 1;
    if ((used_ + 1) * 2 > slots_.size() && !Grow()) {
      if ((used_ + 1) * 10 > slots_.size() * 9) return Insert::kFull;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return Insert::kPresent;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++used_;
        return Insert::kAdded;
      }
    }
  }

  // Asks the memory for a key's home slot ahead of its lookup, so that the few
  // lookups a position makes wait for memory together rather than one after another.
  void Prefetch(std::uint64_t key) const {
    if (key == 0) key = 1;
    __builtin_prefetch(&slots_[key & (slots_.size() - 1)]);
  }

  // Backward-shift deletion keeps every other key reachable from its home slot.
  void Remove(std::uint64_t key) {
    if (key == 0) key = 1;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = key & mask;
    for (; slots_[hole] != key; hole = (hole + 1) & mask)
      if (slots_[hole] == 0) return;
    for (std::size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
      const std::size_t home = slots_[j] & mask;
      // The key at j may fill the hole unless its home lies cyclically in (hole, j].
      const bool staysPut = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (staysPut) continue;
      slots_[hole] = slots_[j];
      hole = j;
    }
    slots_[hole] = 0;
    --used_;
  }

  bool Contains(std::uint64_t key) const {
    if (key == 0) key = 1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }

  std::size_t PeakBytes() const { return peakBytes_; }

 private:
  static constexpr std::size_t kInitialSlots = 1u << 12;

  bool Grow() {
    if (slots_.size() * 2 > maxSlots_) return false;
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t key : old) {
      if (key == 0) continue;
      std::size_t i = key & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = key;
    }
    peakBytes_ = std::max(peakBytes_, slots_.size() * sizeof(std::uint64_t));
    return true;
  }

  std::size_t maxSlots_;
  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(kInitialSlots, 0);
  std::size_t used_ = 0;
  std::size_t peakBytes_ = 0;
};

}  // namespace

struct Solver::Search {
  explicit Search(const SolveOptions& options)
      : opts(options),
        draw(options.drawCount == 3 ? 3 : 1),
        keys(options.maxTableBytes / 4 * 3),
        proofs(options.maxTableBytes / 4) {}

  SolveOptions opts;
  int draw;
  KeySet keys;
  // Verdicts of the lost-position proof by position key, kept across the attempts of
  // one solve (a position's verdict never changes): the low bit says lost.
  KeySet proofs;
  std::array<int, kCardCount> stockIndex{};  // original stock index of each stock card
  std::uint64_t stockCards = 0;              // the cards dealt to the stock
  std::vector<Move> path;
  std::vector<Frame> frames;                  // the search path
  std::deque<std::vector<Move>> moveBuffers;  // one per depth, kept between positions
  std::uint64_t nodes = 0;                    // positions expanded in this solve
  std::uint64_t attemptLimit = 0;             // positions allowed to the current attempt
  std::uint64_t attemptNodes = 0;
  bool aborted = false;      // the current attempt stopped before finishing
  bool budgetSpent = false;  // ... because the solve's own budget ran out
  int noise = 0;
  std::uint64_t noiseSalt = 0;
  std::chrono::steady_clock::time_point start;

  // ---- rules -------------------------------------------------------------------

  static bool FitsFoundation(const State& s, Card card) { return s.found[SuitOf(card)] == RankOf(card) - 1; }

  // A card whose place on the foundation can never be regretted: nothing that could
  // still want to lie on it in a column is left outside the foundations.
  static bool SafeToFoundation(const std::array<std::uint8_t, kSuitCount>& found, Card card) {
    const int rank = RankOf(card);
    if (rank <= 2) return true;
    const int suit = SuitOf(card);
    const int oppositeA = IsRedSuit(suit) ? kClubs : kDiamonds;
    const int oppositeB = IsRedSuit(suit) ? kSpades : kHearts;
    return found[oppositeA] >= rank - 1 && found[oppositeB] >= rank - 1 && found[TwinSuit(suit)] >= rank - 2;
  }
  static bool SafeToFoundation(const State& s, Card card) { return SafeToFoundation(s.found, card); }

  // The next card of each foundation not yet complete, as a card mask.
  static std::uint64_t NextFoundationCards(const State& s) {
    std::uint64_t cards = 0;
    for (int suit = 0; suit < kSuitCount; ++suit)
      if (s.found[suit] < kRankCount) cards |= 1ull << MakeCard(suit, s.found[suit] + 1);
    return cards;
  }

  // The cards on the foundations, as a card mask.
  static std::uint64_t FoundationCards(const State& s) {
    std::uint64_t cards = 0;
    for (int suit = 0; suit < kSuitCount; ++suit)
      cards |= ((1ull << s.found[suit]) - 1) << (suit * kRankCount);
    return cards;
  }

  // ---- applying moves --------------------------------------------------------

  static void TurnUp(State& s, Column& col) {
    if (col.n > 0 && col.hidden >= col.n) {
      col.hidden = static_cast<std::uint8_t>(col.n - 1);
      s.faceUpCards |= 1ull << col.Top();
    }
  }

  Card TakeTalon(State& s, int pos) const {
    const Card card = s.talon[pos - 1];
    for (int i = pos; i < s.talonLen; ++i) s.talon[i - 1] = s.talon[i];
    --s.talonLen;
    s.wastePos = static_cast<std::uint8_t>(pos - 1);
    s.talonMask &= ~(1u << stockIndex[card]);
    s.talonCards &= ~(1ull << card);
    return card;
  }

  static void UseRecycle(State& s, const Move& m) {
    if (m.recycled && s.recycles > 0) --s.recycles;
  }

  void Apply(State& s, const Move& m) const {
    switch (m.kind) {
      case Move::kColToFound: {
        Column& col = s.col[m.from];
        s.Touch(m.from);
        ++s.found[SuitOf(col.Top())];
        s.faceUpCards &= ~(1ull << col.Top());
        --col.n;
        TurnUp(s, col);
        break;
      }
      case Move::kColToCol: {
        Column& from = s.col[m.from];
        Column& to = s.col[m.to];
        const int start = from.n - m.count;
        s.Touch(m.from);
        s.Touch(m.to);
        for (int i = 0; i < m.count; ++i) to.c[to.n + i] = from.c[start + i];
        to.n = static_cast<std::uint8_t>(to.n + m.count);
        from.n = static_cast<std::uint8_t>(start);
        TurnUp(s, from);
        break;
      }
      case Move::kTalonToFound:
        UseRecycle(s, m);
        ++s.found[SuitOf(TakeTalon(s, m.pos))];
        break;
      case Move::kTalonToCol: {
        UseRecycle(s, m);
        const Card card = TakeTalon(s, m.pos);
        Column& to = s.col[m.to];
        s.Touch(m.to);
        to.c[to.n++] = card;
        s.faceUpCards |= 1ull << card;
        break;
      }
      case Move::kFoundToCol: {
        const Card card = MakeCard(m.from, s.found[m.from]);
        --s.found[m.from];
        Column& to = s.col[m.to];
        s.Touch(m.to);
        to.c[to.n++] = card;
        s.faceUpCards |= 1ull << card;
        break;
      }
    }
  }

  // In draw one a stock card that fits its foundation goes up even when it is not safe
  // there, as long as the card below it is: it can come back down onto any card it
  // could have been laid on from the stock, as nothing goes up onto it from the stock
  // until it is safe (a column card played onto it can go back where it was), and the
  // card below never has to come down. So the position with it up can do everything
  // the other can.
  bool StockCardGoesUp(const std::array<std::uint8_t, kSuitCount>& found, Card card) const {
    const int suit = SuitOf(card);
    return opts.prune && freeStock && found[suit] > 0 && SafeToFoundation(found, MakeCard(suit, found[suit]));
  }

  // Plays every safe card to the foundations, recording each move on the path. Only
  // the next card of each suit can go up, so those four are looked for.
  void AutoPlay(State& s) {
    for (bool changed = true; changed;) {
      changed = false;
      // Most positions have none of the four next cards on a column top or, in draw
      // one, in the stock; those that have are looked at one by one (a card played may
      // bring up another, which the next pass finds).
      std::uint64_t tops = freeStock ? s.talonCards : 0;
      for (const Column& col : s.col)
        if (col.n) tops |= 1ull << col.Top();
      const std::uint64_t candidates = NextFoundationCards(s) & tops;
      if (candidates == 0) return;
      for (int suit = 0; suit < kSuitCount; ++suit) {
        if (s.found[suit] == kRankCount) continue;
        const Card card = MakeCard(suit, s.found[suit] + 1);
        if (!((candidates >> card) & 1u)) continue;
        const bool safe = SafeToFoundation(s, card);
        if (!safe && !StockCardGoesUp(s.found, card)) continue;
        int column = -1;
        for (int i = 0; i < kColumnCount && column < 0; ++i)
          if (s.col[i].n && s.col[i].Top() == card) column = i;
        if (column >= 0) {
          if (!safe) continue;
          const Move m{Move::kColToFound, static_cast<std::uint8_t>(column), 0, 1, 0, 0};
          Apply(s, m);
          path.push_back(m);
          changed = true;
          continue;
        }
        // In draw one every stock card can be reached, so taking one out never hides
        // another; in draw three it changes which cards come up, so it stays a choice
        // (and so it does when the recycles are limited: passing cards may lose them).
        if (!freeStock || !((stockCards >> card) & 1u) || !((s.talonMask >> stockIndex[card]) & 1u)) continue;
        for (int pos = 1; pos <= s.talonLen; ++pos) {
          if (s.talon[pos - 1] != card) continue;
          const Move m{Move::kTalonToFound, 0, 0, 1, static_cast<std::uint8_t>(pos), 0};
          Apply(s, m);
          path.push_back(m);
          changed = true;
          break;
        }
      }
    }
  }

  // A column's top card that fits its foundation and lies on a face-up card can go up
  // and come straight back down onto that card, so the position with it up is as good:
  // positions without a duty always have it up (recorded on the path), and it comes
  // back down, with a duty, only when a card is to lie on it.
  void PlayReversibleUps(State& s) {
    if (!opts.prune) return;
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 0; i < kColumnCount; ++i) {
        const Column& col = s.col[i];
        if (col.n < 2 || col.n - 2 < col.hidden || !FitsFoundation(s, col.Top())) continue;
        const Move m{Move::kColToFound, static_cast<std::uint8_t>(i), 0, 1, 0, 0};
        Apply(s, m);
        path.push_back(m);
        changed = true;
      }
      if (changed) AutoPlay(s);
    }
  }

  // ---- position key ----------------------------------------------------------

  // A column packs exactly into 29 bits: where its face-down cards come from and how
  // many there are, then its face-up run as the first card and one bit per further
  // card (the colour and rank of each next card are forced by the run).
  static std::uint64_t ColumnKey(int index, const Column& col) {
    std::uint64_t key = col.hidden ? static_cast<std::uint64_t>(index) : 7u;
    key |= static_cast<std::uint64_t>(col.hidden) << 3;
    key |= static_cast<std::uint64_t>(col.n - col.hidden) << 6;
    key |= static_cast<std::uint64_t>(col.c[col.hidden]) << 11;
    std::uint64_t bit = 1u << 17;
    for (int i = col.hidden + 1; i < col.n; ++i, bit <<= 1)
      if (SuitOf(col.c[i]) >= 2) key |= bit;
    return key;
  }

  // A column's part of the position key (an empty column adds nothing).
  static std::uint64_t MixedColumnKey(int index, const Column& col) {
    return col.n ? Mix(ColumnKey(index, col) + 0x9e3779b97f4a7c15ull) : 0;
  }

  // In draw three the waste sizes 0, 3, 6, ... and the full stock size form one cycle
  // of draws and recycles: from any of them every other is reachable, so they are one
  // position. Other sizes lead into that cycle and stay distinct.
  static constexpr int kInCycle = 31;
  int StockPositionKey(const State& s) const {
    if (limited) return s.wastePos;  // every waste size costs its own recycles
    if (s.talonLen <= 1 || s.wastePos % draw == 0 || s.wastePos == s.talonLen) return kInCycle;
    return s.wastePos;
  }

  // A waste size off that cycle leads into it by drawing alone, through the sizes
  // three, six, ... above it, so the position with the smaller size can do all the
  // other can and more. A position whose larger size (or the cycle) is dominated so by
  // one already in the table needs no search: that one was searched, or is being
  // searched, and finds everything it would. For the cycle, one mark per columns and
  // foundations says some size off the cycle is in the table.
  static constexpr int kSomeSizeOffCycle = 30;
  bool DominatedByWasteSize(const State& s, std::uint64_t columns, int stockPosition) const {
    if (draw == 1 || !opts.prune || limited) return false;
    if (stockPosition == kInCycle) return keys.Contains(columns + RestKey(s, kSomeSizeOffCycle));
    // The lookups wait for memory together rather than one after another.
    std::array<std::uint64_t, kStockCards / 3 + 1> smaller;
    int count = 0;
    for (int size = stockPosition - draw; size > 0; size -= draw) {
      smaller[count] = columns + RestKey(s, size);
      keys.Prefetch(smaller[count++]);
    }
    for (int i = 0; i < count; ++i)
      if (keys.Contains(smaller[i])) return true;
    return false;
  }

  // The key's part for the columns, independent of their order: the sum of their
  // mixed keys.
  std::uint64_t ColumnsKey(State& s) const {
    for (std::uint8_t stale = s.stale; stale; stale &= stale - 1) {
      const int i = __builtin_ctz(stale);
      s.columnKeys[i] = MixedColumnKey(i, s.col[i]);
    }
    s.stale = 0;
    std::uint64_t key = 0;
    for (std::uint64_t columnKey : s.columnKeys) key += columnKey;
    return key;
  }

  // The key's part for the foundations and the stock, with the stock position given.
  std::uint64_t RestKey(const State& s, int stockPosition) const {
    std::uint64_t rest = static_cast<std::uint64_t>(s.found[0]) | s.found[1] << 4 | s.found[2] << 8 |
                         s.found[3] << 12 | static_cast<std::uint64_t>(s.talonMask) << 16;
    if (!freeStock) rest |= static_cast<std::uint64_t>(stockPosition) << 40;
    if (limited) rest |= static_cast<std::uint64_t>(s.recycles) << 45;
    return Mix(rest ^ 0x5bd1e9955bd1e995ull);
  }

  std::uint64_t Key(State& s) const { return ColumnsKey(s) + RestKey(s, StockPositionKey(s)); }

  // Columns being rearranged for a key, with where each face-up card lies in them.
  struct Arrangement {
    std::array<Column, kColumnCount> cols;
    std::array<std::uint8_t, kCardCount> where{};  // column * 32 + index, for face-up cards
    std::uint8_t changed = 0;                      // the columns that differ from the position's

    explicit Arrangement(const std::array<Column, kColumnCount>& columns) : cols(columns) {
      for (int i = 0; i < kColumnCount; ++i) Locate(i, cols[i].hidden);
    }
    void Locate(int column, int from) {
      for (int k = from; k < cols[column].n; ++k) where[cols[column].c[k]] = static_cast<std::uint8_t>(column << 5 | k);
    }
    static int ColumnOf(std::uint8_t w) { return w >> 5; }
    static int IndexOf(std::uint8_t w) { return w & 31; }
    // Moves the cards from index `at` of column `from` onto column `to`.
    void MoveRun(int from, int at, int to) {
      Column& a = cols[from];
      Column& b = cols[to];
      const int start = b.n;
      for (int k = at; k < a.n; ++k) b.c[b.n++] = a.c[k];
      a.n = static_cast<std::uint8_t>(at);
      Locate(to, start);
      changed |= static_cast<std::uint8_t>(1u << from | 1u << to);
    }
    // Exchanges the cards from index `atA` of column `a` with those from `atB` of `b`.
    void ExchangeRuns(int a, int atA, int b, int atB) {
      Column& x = cols[a];
      Column& y = cols[b];
      std::array<Card, kMaxColumnCards> runA;
      const int lengthA = x.n - atA;
      std::copy(x.c.begin() + atA, x.c.begin() + x.n, runA.begin());
      std::copy(y.c.begin() + atB, y.c.begin() + y.n, x.c.begin() + atA);
      x.n = static_cast<std::uint8_t>(atA + y.n - atB);
      std::copy(runA.begin(), runA.begin() + lengthA, y.c.begin() + atB);
      y.n = static_cast<std::uint8_t>(atB + lengthA);
      Locate(a, atA);
      Locate(b, atB);
      changed |= static_cast<std::uint8_t>(1u << a | 1u << b);
    }
  };

  // Two twin parents, both face up and covered, carry the two cards that fit them (a
  // pair of twins themselves), one each. Which carries which does not matter: until one
  // of the two carried cards leaves, neither can move (its other parent is taken), so
  // every move of the position is a move of the one with the two runs exchanged, the
  // two staying alike; the first to leave goes up, and then the other's run lies on a
  // parent whose twin is free, which is the placement below. So the key takes the lower
  // carried card onto the lower parent. Each pair is ordered on its own: exchanging two
  // runs changes no other pair's parents.
  static void OrderTwinRuns(Arrangement& a, std::uint64_t higherParents) {
    for (; higherParents; higherParents &= higherParents - 1) {
      const Card high = static_cast<Card>(__builtin_ctzll(higherParents));
      const Card low = static_cast<Card>(high ^ kTwinFlip[high]);
      const int lowColumn = Arrangement::ColumnOf(a.where[low]), lowAt = Arrangement::IndexOf(a.where[low]) + 1;
      const int highColumn = Arrangement::ColumnOf(a.where[high]), highAt = Arrangement::IndexOf(a.where[high]) + 1;
      if (a.cols[lowColumn].c[lowAt] > a.cols[highColumn].c[highAt])
        a.ExchangeRuns(lowColumn, lowAt, highColumn, highAt);
    }
  }

  // A run whose bottom card lies on a face-up card while the other card it fits (that
  // card's twin) tops another column can move there and back in one move each, so the
  // two positions are one for the search. The key's part for the columns takes every
  // such run to the lower of the two twins (repeatedly: a card uncovered that way may
  // take another run).
  std::uint64_t CanonicalColumnsKey(State& s) const {
    const std::uint64_t key = ColumnsKey(s);
    if (!opts.prune) return key;  // the plain search keeps every placement apart
    // Most positions have neither such a run nor two covered twin parents, and both show
    // in card masks: the face-up cards that carry another card (those of the higher twin
    // suits) against the column tops. Moving runs keeps every card face up, so only the
    // tops change as runs move.
    auto topsOf = [](const std::array<Column, kColumnCount>& cols) {
      std::uint64_t tops = 0;
      for (const Column& col : cols)
        if (col.n) tops |= 1ull << col.Top();
      return tops;
    };
    const std::uint64_t carriers = s.faceUpCards & kHigherTwinSuits;
    std::uint64_t tops = topsOf(s.col);
    const std::uint64_t covered = s.faceUpCards & ~tops;
    const std::uint64_t coveredTwins = covered & TwinsOf(covered) & kHigherTwinSuits;
    if ((carriers & ~tops & TwinsOf(tops)) == 0 && coveredTwins == 0) return key;
    Arrangement a(s.col);
    OrderTwinRuns(a, coveredTwins);
    // Each move takes the lower twin off the tops and leaves the higher one on top, so
    // it opens no other move, and the moves left do not depend on their order: the
    // canonical columns are the same whichever is made first.
    for (std::uint64_t m = carriers & ~tops & TwinsOf(tops); m; m = carriers & ~tops & TwinsOf(tops)) {
      const Card parent = static_cast<Card>(__builtin_ctzll(m));
      const Card twin = static_cast<Card>(parent ^ kTwinFlip[parent]);
      a.MoveRun(Arrangement::ColumnOf(a.where[parent]), Arrangement::IndexOf(a.where[parent]) + 1,
                Arrangement::ColumnOf(a.where[twin]));
      tops = topsOf(a.cols);
    }
    std::uint64_t canonical = key;
    for (std::uint8_t c = a.changed; c; c &= c - 1) {
      const int i = __builtin_ctz(c);
      canonical -= s.columnKeys[i];
      canonical += MixedColumnKey(i, a.cols[i]);
    }
    return canonical;
  }

  std::uint64_t CanonicalKey(State& s) const { return CanonicalColumnsKey(s) + RestKey(s, StockPositionKey(s)); }

  // ---- move generation -------------------------------------------------------

  // Waste sizes reachable from the current one by drawing and recycling, with the
  // number of stock taps each needs and whether they turn the waste over (at most once
  // is ever needed). The card at index size - 1 is then on top. With `kLimited` off the
  // recycles left are ignored (for the relaxed game, which may only allow more).
  template <bool kLimited = true, typename Visit>
  void ForEachReachable(const State& s, Visit&& visit) const {
    if (s.talonLen == 0) return;
    const bool mayRecycle = !kLimited || s.recycles != 0;
    if (draw == 1) {
      for (int pos = 1; pos <= s.talonLen; ++pos) {
        const bool recycled = pos < s.wastePos;
        if (recycled && !mayRecycle) continue;
        const int taps = recycled ? s.talonLen - s.wastePos + 1 + pos : pos - s.wastePos;
        visit(pos, taps, recycled);
      }
      return;
    }
    std::uint32_t seen = 0;
    int pos = s.wastePos;
    bool recycled = false;
    for (int taps = 0; !(seen >> pos & 1u); ++taps) {
      seen |= 1u << pos;
      if (pos > 0) visit(pos, taps, recycled);
      if (pos == s.talonLen) {
        if (s.talonLen < 2 || !mayRecycle) break;  // a single waste card is never turned back
        pos = 0;
        recycled = true;
      } else {
        pos = std::min(pos + draw, static_cast<int>(s.talonLen));
      }
    }
  }

  // Whether some column other than `exclude` takes `card` now.
  static bool HasColumnTarget(const std::array<std::int8_t, kCardCount>& topColumn, int firstEmpty, Card card,
                              int exclude) {
    const int rank = RankOf(card);
    if (rank == kRankCount) return firstEmpty >= 0 && firstEmpty != exclude;
    const int a = topColumn[MakeCard(IsRed(card) ? kClubs : kDiamonds, rank + 1)];
    const int b = topColumn[MakeCard(IsRed(card) ? kSpades : kHearts, rank + 1)];
    return (a >= 0 && a != exclude) || (b >= 0 && b != exclude);
  }

  static int FirstEmptyColumn(const State& s) {
    for (int i = 0; i < kColumnCount; ++i)
      if (s.col[i].n == 0) return i;
    return -1;
  }

  // What the next move could move, for the checks below: face-up column cards, stock
  // cards (in draw one laid down only when they can be used in turn) and the places
  // the foundation cards could go.
  struct NextMoves {
    const std::array<std::int8_t, kCardCount>& topColumn;
    int firstEmpty;
    std::uint64_t columnCards;
    std::uint64_t stockCards;
    std::uint64_t freeCards;  // face up, in the stock or on a foundation
    bool stockCardsNeedUse;
    // Of the column cards, those moving with a card turned up, and those at the bottom
    // (moving them empties their column, which takes a king the next move can move);
    // the others lie on a face-up card, so moving them is a split.
    std::uint64_t onFaceDown = 0, atBottom = 0;
    bool kingCanMove = true;
    std::uint64_t laid = 0;  // cards laid on columns on the way here: tops too, for cards after them

    // Whether `card` has a place to go: a column top it fits, or a card laid on the way.
    bool HasPlace(Card card) const {
      return HasColumnTarget(topColumn, firstEmpty, card, -1) || ((ChildrenOf(laid) >> card) & 1u);
    }
  };

  // Whether a card just laid on a column (from its foundation when `fromFoundation`;
  // `found` no longer counts it) could be used by the next move: a card the next move
  // can move lies on it (from the stock, only one that can be used in turn), or one
  // comes down from its foundation that is then not safe there (it would go straight
  // back up) and can be used in turn; or another foundation card that may serve it (the
  // card below it, or one of another suit that uncovers a card for it or gives such a
  // card a place) comes down onto a place it has now, and can be used in turn.
  static bool UsableOnTop(const std::array<std::uint8_t, kSuitCount>& found, const NextMoves& next, Card card,
                          bool fromFoundation, int depth) {
    if (depth == kUsableDepth) return true;  // deeper chains are not followed
    const std::uint64_t children = kChildren[card];
    if (children & next.columnCards & (next.onFaceDown | (next.kingCanMove ? next.atBottom : 0))) return true;
    NextMoves deeper = next;  // the card lies on a face-up card in a column now
    deeper.columnCards |= 1ull << card;
    deeper.laid |= 1ull << card;
    // A child on a face-up card lies on the card's twin: moving it exposes that twin,
    // which then goes up or takes the child's own twin.
    const Card twin = static_cast<Card>(card ^ kTwinFlip[card]);
    for (std::uint64_t m = children & next.columnCards & ~next.onFaceDown & ~next.atBottom; m; m &= m - 1) {
      const Card child = static_cast<Card>(__builtin_ctzll(m));
      if (found[SuitOf(twin)] == RankOf(twin) - 1 ||
          TwinCanCome(found, deeper, static_cast<Card>(child ^ kTwinFlip[child]), twin, depth + 1))
        return true;
    }
    for (std::uint64_t m = children & next.stockCards; m; m &= m - 1)
      if (StockCardUsable(found, deeper, static_cast<Card>(__builtin_ctzll(m)), depth)) return true;
    return FoundationCardComesFor(found, deeper, card, fromFoundation, children, depth);
  }

  // Whether a foundation card could come down next for `card`, just laid on a column or
  // left on top there: one that lies on it (of `direct`), or one that may serve it with
  // a place to go; not safe there (it would go straight back up) and usable in turn.
  static bool FoundationCardComesFor(const std::array<std::uint8_t, kSuitCount>& found, const NextMoves& next,
                                     Card card, bool fromFoundation, std::uint64_t direct, int depth) {
    Duty duty;
    duty.column = 0;
    duty.top = card;
    duty.fromFoundation = fromFoundation;
    for (int suit = 0; suit < kSuitCount; ++suit) {
      if (found[suit] < 2) continue;
      const Card top = MakeCard(suit, found[suit]);
      if (SafeToFoundation(found, top)) continue;
      const bool lands = ((direct >> top) & 1u) || (FoundationCardMayServe(duty, top) && next.HasPlace(top));
      if (lands && UsableOnceDown(found, next, top, depth + 1)) return true;
    }
    return false;
  }

  // The same for a card about to come down from its foundation (`found` still counts it).
  static bool UsableOnceDown(std::array<std::uint8_t, kSuitCount> found, const NextMoves& next, Card card,
                             int depth = 0) {
    --found[SuitOf(card)];
    return UsableOnTop(found, next, card, true, depth);
  }
  static constexpr int kUsableDepth = 8;

  // Whether, after a split leaves `exposed` on top, the next move could use it with the
  // twin that is to lie on it: the twin is face up in a column, or in the stock (in
  // draw one, usable in turn), or it or a card above it on its foundation (or another
  // that may serve) comes down, with a place to go, not safe there and usable in turn.
  static bool TwinCanCome(const std::array<std::uint8_t, kSuitCount>& found, const NextMoves& next, Card twin,
                          Card exposed, int depth = 0) {
    if (depth == kUsableDepth) return true;
    if ((next.columnCards >> twin) & 1u) return true;
    if ((next.stockCards >> twin) & 1u) return StockCardUsable(found, next, twin, depth);
    if (found[SuitOf(twin)] < RankOf(twin)) return false;
    return FoundationCardComesFor(found, next, exposed, false, 1ull << twin, depth);
  }

  // Whether a stock card laid on a column could be used next in turn (in draw one,
  // where it could wait in the stock otherwise).
  static bool StockCardUsable(const std::array<std::uint8_t, kSuitCount>& found, const NextMoves& next,
                              Card card, int depth) {
    return !next.stockCardsNeedUse ||
           ((kChildren[card] & next.freeCards) && UsableOnTop(found, next, card, false, depth + 1));
  }

  // Whether the next move could bring a king into an empty column: one on a face-down
  // card, one from the stock (usable in turn), or one off its foundation that is then
  // not safe there and usable in turn.
  static bool KingCanCome(const std::array<std::uint8_t, kSuitCount>& found, const NextMoves& next) {
    for (int suit = 0; suit < kSuitCount; ++suit) {
      const Card king = MakeCard(suit, kRankCount);
      if ((next.columnCards & next.onFaceDown) >> king & 1u) return true;
      if ((next.stockCards >> king) & 1u) {
        if (StockCardUsable(found, next, king, 0)) return true;
      } else if (found[suit] == kRankCount && !SafeToFoundation(found, king) &&
                 UsableOnceDown(found, next, king, 1)) {
        return true;
      }
    }
    return false;
  }

  // The kings lying bare at the bottom of a column (moving one only moves it around).
  static std::uint64_t BareKings(const State& s) {
    std::uint64_t kings = 0;
    for (const Column& col : s.col)
      if (col.n > 0 && RankOf(col.c[0]) == kRankCount) kings |= 1ull << col.c[0];
    return kings;
  }

  // The Luby sequence 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ...: restart lengths that waste at
  // most a logarithmic factor against the best fixed length.
  static std::uint64_t Luby(int i) {
    for (int k = 1;; ++k) {
      if (i == (1 << k) - 1) return 1ull << (k - 1);
      if (i < (1 << k) - 1) return Luby(i - (1 << (k - 1)) + 1);
    }
  }

  // The priority noise of a move: a hash of the move, its position and the attempt, so
  // that leaving out a move never changes the order of the others.
  int MoveNoise(std::uint64_t positionKey, const Move& m) const {
    const std::uint64_t code = static_cast<std::uint64_t>(m.kind) | static_cast<std::uint64_t>(m.from) << 4 |
                               static_cast<std::uint64_t>(m.to) << 8 |
                               static_cast<std::uint64_t>(m.count) << 12 |
                               static_cast<std::uint64_t>(m.pos) << 20;
    const std::uint64_t hash = Mix(positionKey ^ noiseSalt ^ code * 0x9e3779b97f4a7c15ull) >> 32;
    return static_cast<int>((hash * static_cast<std::uint64_t>(noise)) >> 32);
  }

  void Generate(const State& s, const Duty& duty, std::uint64_t positionKey, std::vector<Move>& out) {
    out.clear();
    // Under a duty only the moves that may serve it are kept. Most moves of such a
    // position cannot, so the loops below skip a card early when none of its moves
    // could: it neither fits onto the duty's column nor fills its empty columns, and
    // moving it lets no card go up.
    auto emit = [&](const Move& m) {
      if (!CannotServe(duty, s, m)) {
        out.push_back(m);
        return;
      }
      // The filter must only leave out moves that, once played, leave the duty undone.
      assert(!ServesWhenPlayed(duty, s, m));
    };
    // The cards whose moves might serve the duty by landing: those that fit on its
    // column's top, or kings for its empty columns (every card when there is no duty).
    const std::uint64_t landers = !duty.Active() ? ~0ull : duty.column >= 0 ? kChildren[duty.top] : kKings;
    // The card each foundation takes next.
    const std::uint64_t nextUp = NextFoundationCards(s);
    auto fitsFoundation = [nextUp](Card card) { return ((nextUp >> card) & 1u) != 0; };
    auto servesOnlyByLanding = [landers](Card card) { return ((landers >> card) & 1u) == 0; };
    const int firstEmpty = FirstEmptyColumn(s);
    // Which column each card tops, so the (at most two) columns that take a card are
    // found directly instead of by trying all seven.
    std::array<std::int8_t, kCardCount> topColumn;
    topColumn.fill(-1);
    for (int i = 0; i < kColumnCount; ++i)
      if (s.col[i].n) topColumn[s.col[i].Top()] = static_cast<std::int8_t>(i);
    auto forTargets = [&](Card card, int exclude, auto&& visit) {
      const int rank = RankOf(card);
      if (rank == kRankCount) {
        if (firstEmpty >= 0 && firstEmpty != exclude) visit(firstEmpty);
        return;
      }
      const int a = topColumn[MakeCard(IsRed(card) ? kClubs : kDiamonds, rank + 1)];
      const int b = topColumn[MakeCard(IsRed(card) ? kSpades : kHearts, rank + 1)];
      if (a >= 0 && a != exclude) visit(a);
      if (b >= 0 && b != exclude) visit(b);
    };

    // Column tops to the foundations (safe ones were already played).
    for (int i = 0; i < kColumnCount; ++i) {
      const Column& col = s.col[i];
      if (col.n && fitsFoundation(col.Top()))
        emit({Move::kColToFound, static_cast<std::uint8_t>(i), 0, 1, 0,
              static_cast<std::int16_t>(1000 + col.hidden)});
    }

    // Cards that could be moved somewhere now: face up in a column, or in the stock.
    const std::uint64_t faceUp = s.faceUpCards;
    std::uint64_t free = faceUp | s.talonCards;
    // Foundation cards can come back down onto a column too (after those above them).
    free |= FoundationCards(s);
    // In draw one a stock card laid on a column only helps when a card could then lie
    // on it, and while none is free it can wait in the stock, where it stays reachable.
    auto couldHold = [&](Card card) { return (kChildren[card] & free) != 0; };

    // What the next move could move, for the checks of whether it could use a card laid
    // on a column: face-up column cards, reachable stock cards and foundation cards.
    std::uint64_t onFaceDown = 0, atBottom = 0;
    for (const Column& col : s.col)
      if (col.n > 0) (col.hidden > 0 ? onFaceDown : atBottom) |= 1ull << col.c[col.hidden];
    // In draw three the waste sizes the draws reach, with their taps, are found once here
    // for both the checks and the stock's moves below.
    std::uint64_t reachable = s.talonCards;
    std::array<std::uint8_t, kStockCards + 1> reachedPos, reachedTaps, reachedRecycled;
    int reachedCount = 0;
    if (!freeStock) {
      reachable = 0;
      ForEachReachable(s, [&](int pos, int taps, bool recycled) {
        reachable |= 1ull << s.talon[pos - 1];
        reachedPos[reachedCount] = static_cast<std::uint8_t>(pos);
        reachedRecycled[reachedCount] = recycled;
        reachedTaps[reachedCount++] = static_cast<std::uint8_t>(taps);
      });
    }
    NextMoves next{topColumn,  firstEmpty, faceUp, reachable, free, opts.prune && freeStock,
                   onFaceDown, atBottom};
    next.kingCanMove = KingCanCome(s.found, next);

    // Reachable waste cards to the foundations and the columns.
    auto stockMoves = [&](int pos, int taps, bool recycled) {
      const Card card = s.talon[pos - 1];
      const auto p = static_cast<std::uint8_t>(pos);
      const auto r = static_cast<std::uint8_t>(recycled);
      if (fitsFoundation(card))
        emit({Move::kTalonToFound, 0, 0, 1, p, static_cast<std::int16_t>(900 - taps), r});
      // In draw three a card taken from the stock also changes which stock cards come
      // up, so there it may be worth laying down even when nothing can join it (and so
      // may a draw-one card that limited recycles could otherwise leave out of reach).
      if (opts.prune && freeStock && !(couldHold(card) && UsableOnTop(s.found, next, card, false, 0))) return;
      if (servesOnlyByLanding(card) && !fitsFoundation(card)) return;
      forTargets(card, -1, [&](int t) {
        emit({Move::kTalonToCol, 0, static_cast<std::uint8_t>(t), 1, p, static_cast<std::int16_t>(500 - taps),
              r});
      });
    };
    if (freeStock && duty.Active()) {
      // Every stock card is reachable in draw one, and under a duty only the few that
      // fit a foundation or could land on the duty's column have moves to keep: those
      // alone are visited, in the stock's order like the others.
      std::array<std::uint8_t, 2 * kSuitCount> positions;
      int count = 0;
      for (std::uint64_t m = (nextUp | landers) & s.talonCards; m; m &= m - 1) {
        const int index = stockIndex[__builtin_ctzll(m)];
        const int pos = 1 + __builtin_popcount(s.talonMask & ((1u << index) - 1));
        int j = count++;
        for (; j > 0 && positions[j - 1] > pos; --j) positions[j] = positions[j - 1];
        positions[j] = static_cast<std::uint8_t>(pos);
      }
      for (int i = 0; i < count; ++i) {
        const int pos = positions[i];
        const bool recycled = pos < s.wastePos;
        stockMoves(pos, recycled ? s.talonLen - s.wastePos + 1 + pos : pos - s.wastePos, recycled);
      }
    } else if (freeStock) {
      ForEachReachable(s, stockMoves);
    } else {
      for (int i = 0; i < reachedCount; ++i)
        stockMoves(reachedPos[i], reachedTaps[i], reachedRecycled[i] != 0);
    }

    // Runs between columns.
    // A column emptied must take a king with the next move, so that king must be one the
    // next move can move (and not one bare at the bottom of another column).
    const bool emptyingHelps = !opts.prune || next.kingCanMove;
    for (int i = 0; i < kColumnCount; ++i) {
      if (i == duty.column) continue;  // moving the duty column's cards on is no use of it
      const Column& col = s.col[i];
      for (int k = col.hidden; k < col.n; ++k) {
        const Card card = col.c[k];
        if (servesOnlyByLanding(card) && !(k > 0 && fitsFoundation(col.c[k - 1]))) continue;
        std::int16_t prio;
        if (k == col.hidden && col.hidden > 0) {
          prio = static_cast<std::int16_t>(950 + 4 * col.hidden);  // turns a card up
        } else if (k == 0) {
          if (!emptyingHelps || RankOf(card) == kRankCount) continue;  // a bare king stays
          prio = 300;
        } else {
          // Splitting a run only swaps which of two same-colour cards is exposed, so the
          // next move must use the exposed card (a duty): it goes up, or the other card
          // that fits on it (the moved card's twin) joins it, so the twin must be one the
          // next move can move, or on its foundation (the cards above it come down first).
          const Card exposed = col.c[k - 1];
          if (fitsFoundation(exposed)) {
            prio = 650;
          } else {
            const Card twin = MakeCard(TwinSuit(SuitOf(card)), RankOf(card));
            if (opts.prune && !TwinCanCome(s.found, next, twin, exposed)) continue;
            prio = 100;
          }
        }
        forTargets(card, i, [&](int t) {
          emit({Move::kColToCol, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(t),
                static_cast<std::uint8_t>(col.n - k), 0, prio});
        });
      }
    }

    // Foundation cards back to the columns, when a card could then lie on them.
    for (int suit = 0; suit < kSuitCount; ++suit) {
      const int rank = s.found[suit];
      if (rank < 2) continue;
      const Card card = MakeCard(suit, rank);
      if (SafeToFoundation(s, card)) continue;  // it would go straight back up
      if (servesOnlyByLanding(card) && !FoundationCardMayServe(duty, card)) continue;
      // Worth it (a duty) only when the next move lays a card on it (one the next move
      // can move, or one that another foundation card coming down uncovers) or takes the
      // card below it off the foundation as well.
      if (opts.prune &&
          !((couldHold(card) || HasColumnTarget(topColumn, firstEmpty, MakeCard(suit, rank - 1), -1)) &&
            UsableOnceDown(s.found, next, card)))
        continue;
      forTargets(card, -1, [&](int t) {
        emit({Move::kFoundToCol, static_cast<std::uint8_t>(suit), static_cast<std::uint8_t>(t), 1, 0, 50});
      });
    }

    // Later attempts shake the order a little so that one unlucky early choice does
    // not decide every attempt; insertion sort keeps equal priorities in order.
    if (noise > 0)
      for (Move& m : out) m.prio = static_cast<std::int16_t>(m.prio + MoveNoise(positionKey, m));
    for (std::size_t i = 1; i < out.size(); ++i) {
      const Move m = out[i];
      std::size_t j = i;
      for (; j > 0 && out[j - 1].prio < m.prio; --j) out[j] = out[j - 1];
      out[j] = m;
    }
  }

  // ---- relaxed reachability: a proof that a position is lost -----------------
  //
  // The win needs every card on a foundation. Ignoring that moves compete (once
  // something is possible it stays possible), the least fixpoint of these conditions
  // over-approximates what can ever happen from the position:
  // - a card can be uncovered (made the top of its column) when the card right above
  //   it can leave; the run above a face-up card moves with it, so that holds wherever
  //   the card is moved to;
  // - a card can leave its place when it can land (a parent of the other colour can be
  //   a column top at some time, or for a king a column can be empty), or when it can
  //   be uncovered and go up; a column card under its twin (same rank and colour)
  //   lands only when the twin can go up, or both their parents can be tops and lie
  //   in columns at once: the twin leaves first and then covers one of the two
  //   parents while it is not up;
  // - two twins can lie in columns at once when each is face up where it lies now or
  //   can land, and at least one of them lies where it is now, or their two parents
  //   can lie in columns at once (each of the two then lies on one);
  // - a card can go up when the card below it of its suit can, and it can be
  //   uncovered, or for a stock card reached;
  // - a stock card can be reached when draws and recycles bring it up now, once a card
  //   before it in the stock can leave (taking a card out shifts the cards after it), or
  //   once the card right after it can leave (which leaves it on top of the waste); in
  //   draw one every stock card is reachable;
  // - a stock card can be a column top when it can land; a foundation card when it and
  //   every card above it on its foundation can land;
  // - a column can be empty when one already is or its bottom card can leave;
  // - a parent of a card above a lower card of the parent's suit in a column goes up
  //   only once that card can be up or the other parent can be a top (see GuardParents).
  // A card that cannot go up even then never will, so the position is lost. Of any two
  // twins that both leave, the second lands only as a card under its twin does, so a
  // draw-one search also tries each pair both ways round.
  // The facts are card masks and every rule is a few mask operations: the parents and
  // the next card of a suit are a shift within the suits' lanes, so each round applies
  // every rule to every card at once, until a round adds nothing (a few dozen rounds).
  // Only uncovering (the card below one that can leave) and the stock's order need
  // a card at a time, and each card gains those facts once.
  // What every run of the relaxed game starts from: the position's facts as masks.
  static constexpr int kMaxGuards = 32;  // one bit each in a run's mask of pending guards
  struct Relaxation {
    const State* s = nullptr;
    // The arrays are filled only where read (a proof makes one per position, so they
    // are not cleared first).
    std::array<std::uint8_t, kCardCount> below;  // the card below, for column cards not at the bottom
    std::uint64_t inColumn = 0, uncovered = 0, bottom = 0;
    std::uint64_t twinAbove = 0;  // column cards with their twin above them in the column
    bool empty = false;
    std::uint64_t onFoundation = 0, faceUp = 0, talon = 0, reached = 0;
    // In draw three: where each stock card lies, and the cards after each place.
    std::array<std::uint8_t, kCardCount> talonPos;
    std::array<std::uint64_t, kStockCards + 1> after;
    // Cards that go up only once another has gone up or a third has been a top: a
    // column card's parent whose suit has a lower card under it in its column.
    struct UpGuard {
      std::uint64_t card, afterUp, orTop;
    };
    std::array<UpGuard, kMaxGuards> guards;
    int guardCount = 0;
    std::uint64_t guardedCards = 0;  // the cards of all guards
  };

  void Relax(const State& s, Relaxation& r) const {
    r.s = &s;
    for (const Column& col : s.col) {
      if (col.n == 0) {
        r.empty = true;
        continue;
      }
      std::uint64_t above = 0;
      for (int k = col.n - 1; k >= 0; --k) {
        const Card card = col.c[k];
        if ((above >> (card ^ kTwinFlip[card])) & 1u) r.twinAbove |= 1ull << card;
        above |= 1ull << card;
        if (k > 0) r.below[card] = col.c[k - 1];
      }
      GuardParents(col, r);
      r.inColumn |= above;
      r.uncovered |= 1ull << col.Top();
      r.bottom |= 1ull << col.c[0];
    }
    r.onFoundation = FoundationCards(s);
    r.faceUp = s.faceUpCards;
    r.talon = s.talonCards;
    r.reached = r.talon;
    if (draw != 1 && s.talonLen > 0) {
      r.reached = 1ull << s.talon[s.talonLen - 1];
      ForEachReachable<false>(s, [&](int pos, int, bool) { r.reached |= 1ull << s.talon[pos - 1]; });
      r.after[s.talonLen] = 0;
      for (int i = s.talonLen - 1; i >= 0; --i) {
        r.talonPos[s.talon[i]] = static_cast<std::uint8_t>(i);
        r.after[i] = r.after[i + 1] | (i + 1 < s.talonLen ? 1ull << s.talon[i + 1] : 0);
      }
    }
  }

  // A card c above a card x in a column leaves the column before x is uncovered, and
  // when later a parent p of c goes up whose suit is x's and rank higher, x went up
  // before it, and p is free: c is then up, or lies on its other parent q (which was a
  // top when c landed there, unless c lies on it now). So p goes up only once
  // c has gone up or q has been a top. This keeps, say, a club five on a face-down
  // five of diamonds from using the six of diamonds as a parent that can still go up.
  static void GuardParents(const Column& col, Relaxation& r) {
    std::uint64_t lower = 0;  // the cards below the current one
    for (int k = 0; k < col.n; ++k) {
      const Card card = col.c[k];
      if (k > 0 && (lower & kParentsLowerCards[card])) {
        for (const int suit : {IsRed(card) ? kClubs : kDiamonds, IsRed(card) ? kSpades : kHearts}) {
          const Card parent = MakeCard(suit, RankOf(card) + 1);
          const Card other = static_cast<Card>(parent ^ kTwinFlip[parent]);
          const std::uint64_t lowerOfSuit = kParentsLowerCards[card] & kSuitLane << (suit * kRankCount);
          if ((lower & lowerOfSuit) == 0 || col.c[k - 1] == other || r.guardCount == kMaxGuards) continue;
          r.guards[r.guardCount++] = {1ull << parent, 1ull << card, 1ull << other};
          r.guardedCards |= 1ull << parent;
        }
      }
      lower |= 1ull << card;
    }
  }

  struct Relaxed {
    bool lost;
    std::uint64_t leaves;       // the cards that can leave their places
    std::uint64_t freeParents;  // the cards whose parents can both be free, or whose twin goes up
  };

  // One run of the relaxed game to its fixpoint; `restricted` cards land only as a card
  // under its twin does.
  static Relaxed RunRelaxed(const Relaxation& r, std::uint64_t restricted) {
    const State& s = *r.s;
    std::uint64_t uncovered = r.uncovered, reached = r.reached;
    bool empty = r.empty;
    std::uint64_t up = r.onFoundation, top = 0, leaves = 0, together = 0;
    std::uint32_t pendingGuards = r.guardCount == kMaxGuards ? ~0u : (1u << r.guardCount) - 1;
    for (;;) {
      // Guards matter only for cards that could go up now; a guard once lifted stays
      // lifted, so only the others are looked at again.
      std::uint64_t ready = kAces | ((up << 1) & ~kAces & kAllCards);
      for (std::uint32_t m = (ready & ~up & r.guardedCards) ? pendingGuards : 0; m; m &= m - 1) {
        const auto& guard = r.guards[__builtin_ctz(m)];
        if (!(guard.card & ready & ~up)) continue;
        if ((up & guard.afterUp) || (top & guard.orTop))
          pendingGuards &= ~(m & -m);
        else
          ready &= ~guard.card;
      }
      const std::uint64_t columnUp = uncovered & ready;
      // A card under its twin in the same column leaves after it, and the twin is then
      // up or lies on one of their two parents: it lands only when both can be tops,
      // and can lie in columns at once.
      const std::uint64_t parentsFree = ChildrenOfBoth(top) & ChildrenOfBoth(together);
      const std::uint64_t land =
          (ChildrenOf(top) | (empty ? kKings : 0)) & ~(restricted & ~kKings & ~parentsFree & ~TwinsOf(up));
      const std::uint64_t columnLeaves = columnUp | (land & (uncovered | r.faceUp));
      // A foundation card can be a column top when it can land and the cards above it
      // on its foundation can too.
      const std::uint64_t highest = ~((r.onFoundation & ~top) >> 1) | kKings;
      const std::uint64_t newUp = (columnUp | (reached & ready)) & ~up;
      const std::uint64_t newTop = (uncovered | (r.onFoundation & land & highest) | (reached & land)) & ~top;
      const std::uint64_t newLeaves = (columnLeaves | (reached & (land | ready))) & ~leaves;
      // Twins that can lie in columns at once: each face up where it lies now, or
      // moved onto a parent; when both moved, each lies on one of their two parents,
      // so those must be able to lie in columns at once too (kings: empty columns).
      const std::uint64_t inPlace = r.inColumn & (r.faceUp | uncovered);
      const std::uint64_t placed = inPlace | (land & (leaves | reached | (r.onFoundation & highest)));
      const std::uint64_t newPairs = placed & TwinsOf(placed) &
                                     (inPlace | TwinsOf(inPlace) | ChildrenOfBoth(together) | (empty ? kKings : 0)) &
                                     ~together;
      if ((newUp | newTop | newLeaves | newPairs) == 0) return {up != kAllCards, leaves, parentsFree | TwinsOf(up)};
      up |= newUp;
      top |= newTop;
      leaves |= newLeaves;
      together |= newPairs;
      if (up == kAllCards) return {false, leaves, 0};
      for (std::uint64_t m = newLeaves & r.inColumn & ~r.bottom; m; m &= m - 1)
        uncovered |= 1ull << r.below[__builtin_ctzll(m)];
      if (newLeaves & r.bottom) empty = true;
      if (reached != r.talon) {
        // Taking a stock card out shifts every later card by one place and leaves the
        // card before it on top of the waste.
        for (std::uint64_t m = newLeaves & r.talon; m; m &= m - 1) {
          const int i = r.talonPos[__builtin_ctzll(m)];
          reached |= r.after[i] | (i > 0 ? 1ull << s.talon[i - 1] : 0);
        }
      }
    }
  }

  bool ProvablyLost(const State& s) const {
    Relaxation r;
    Relax(s, r);
    const Relaxed base = RunRelaxed(r, r.twinAbove);
    // The case split below costs a few more runs. A deal still open after a short
    // search is worth them; in draw three they cost more than they save (the stock's
    // order makes each run dearer), so they serve there through the draw-one search.
    if (base.lost || draw != 1 || nodes < kSplitProofAfter) return base.lost;
    // Of two twins that both leave their places, the one that goes second lands only
    // as a card under its twin does: the first one is then up or lies on one of their
    // parents. A position lost whichever of them goes first is lost. The pairs tried
    // are those whose parents cannot both be free, nor either twin go up, and neither
    // already lies under its twin.
    std::uint64_t twins = base.leaves & TwinsOf(base.leaves) & ~base.freeParents & ~kKings & ~r.onFoundation &
                          ~(r.twinAbove | TwinsOf(r.twinAbove)) & kHigherTwinSuits;
    for (; twins; twins &= twins - 1) {
      const std::uint64_t first = twins & -twins;
      if (RunRelaxed(r, r.twinAbove | first).lost && RunRelaxed(r, r.twinAbove | TwinsOf(first)).lost) return true;
    }
    return false;
  }

  bool CachedProvablyLost(const State& s, std::uint64_t key) {
    const std::uint64_t entry = key | 2;  // never 0 or 1, the set's own values
    if (proofs.Contains(entry | 1)) return true;
    if (proofs.Contains(entry & ~1ull)) return false;
    const bool lost = ProvablyLost(s);
    proofs.Add(lost ? entry | 1 : entry & ~1ull);  // a full cache only stops remembering
    return lost;
  }

  // ---- search ----------------------------------------------------------------

  static bool NoHiddenCards(const State& s) {
    return std::all_of(s.col.begin(), s.col.end(), [](const Column& c) { return c.hidden == 0; });
  }

  // With no face-down card left (and, in draw three, no stock), the lowest card not yet
  // on a foundation is always a column top or a reachable stock card, so playing it
  // repeatedly wins. Records those moves.
  bool FinishGreedily(State s) {
    for (int guard = 0; guard < kCardCount; ++guard) {
      if (std::all_of(s.found.begin(), s.found.end(), [](int r) { return r == kRankCount; })) return true;
      bool played = false;
      for (int i = 0; i < kColumnCount && !played; ++i) {
        if (s.col[i].n && FitsFoundation(s, s.col[i].Top())) {
          const Move m{Move::kColToFound, static_cast<std::uint8_t>(i), 0, 1, 0, 0};
          Apply(s, m);
          path.push_back(m);
          played = true;
        }
      }
      if (played) continue;
      ForEachReachable(s, [&](int pos, int, bool recycled) {
        if (played || !FitsFoundation(s, s.talon[pos - 1])) return;
        const Move m{Move::kTalonToFound,
                     0,
                     0,
                     1,
                     static_cast<std::uint8_t>(pos),
                     0,
                     static_cast<std::uint8_t>(recycled)};
        Apply(s, m);
        path.push_back(m);
        played = true;
      });
      if (!played) return false;
    }
    return std::all_of(s.found.begin(), s.found.end(), [](int r) { return r == kRankCount; });
  }

  double ElapsedMillis() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  bool NodesSpent() const { return opts.maxNodes && nodes + nodesElsewhere >= opts.maxNodes; }

  // Whether the solve's own budget of positions and time has room left.
  bool BudgetLeft() const {
    return !NodesSpent() && (opts.maxMillis <= 0 || ElapsedMillis() < opts.maxMillis);
  }

  bool OutOfBudget() {
    if (NodesSpent()) return budgetSpent = true;
    // The clock is read every 1,024 positions only.
    if (opts.maxMillis > 0 && (nodes & 1023) == 0 && ElapsedMillis() > opts.maxMillis)
      return budgetSpent = true;
    // A cancel from another thread is seen within 64 positions.
    if ((nodes & 63) == 0 && Cancelled()) return budgetSpent = true;
    return attemptNodes >= attemptLimit;
  }

  // ---- duties ----------------------------------------------------------------
  //
  // Some moves only help through the move right after them: a stock card laid on a
  // column in draw one (the stock stays reachable, so it can wait until a card is to
  // join it), a run split off its parent (it only changes which of two twins is
  // exposed), a foundation card taken back down, and a column emptied (only a king can
  // use it). Any win that makes such a move earlier than needed stays a win when the
  // move waits until just before the move that uses it, so after one of them the search
  // only follows moves that use it, and positions under a duty get their own keys.

  Duty DutyAfter(const State& before, const Move& m, const State& after) const {
    Duty duty;
    if (!opts.prune) return duty;
    switch (m.kind) {
      case Move::kColToCol: {
        const Column& from = before.col[m.from];
        const int k = from.n - m.count;
        if (k > from.hidden) {  // split: the card left on top must be used
          duty.column = static_cast<std::int8_t>(m.from);
          duty.n = static_cast<std::uint8_t>(k);
          duty.top = from.c[k - 1];
          duty.splitOff = from.c[k];
        } else if (k == 0) {  // emptied: a king must come
          for (int i = 0; i < kColumnCount; ++i)
            if (after.col[i].n == 0) duty.emptyMask |= static_cast<std::uint8_t>(1u << i);
        }
        break;
      }
      case Move::kTalonToCol:
        if (!freeStock) break;
        duty.column = static_cast<std::int8_t>(m.to);
        duty.n = static_cast<std::uint8_t>(before.col[m.to].n + 1);
        duty.top = before.talon[m.pos - 1];
        duty.fromStock = true;
        break;
      case Move::kFoundToCol:
        duty.column = static_cast<std::int8_t>(m.to);
        duty.n = static_cast<std::uint8_t>(before.col[m.to].n + 1);
        duty.top = MakeCard(m.from, before.found[m.from]);
        duty.fromFoundation = true;
        break;
      default:
        break;
    }
    // Safe foundation moves right after the move may already have used it.
    return Done(duty, after) ? Duty{} : duty;
  }

  // A foundation card coming down elsewhere than onto the duty's column may still be
  // the first of the moves that use it: it uncovers on its foundation a card that is to
  // lie on the column's top (it is then of the other colour and at least the top's
  // rank), or it is a place for such a covering card to go (higher than the top, either
  // colour, and so on up), or, after a foundation card came down, it is the next card of
  // that suit. Any other can come down after the use just as well; an empty column is
  // only ever used by a king.
  static bool FoundationCardMayServe(const Duty& duty, Card card) {
    if (duty.column < 0) return false;
    if (duty.fromFoundation && SuitOf(card) == SuitOf(duty.top)) return true;
    const int lowest = RankOf(duty.top) + (IsRed(card) == IsRed(duty.top) ? 1 : 0);
    return RankOf(card) >= lowest;
  }

  // Whether the move `m` (from `before`, leading to `s`, safe foundation moves included)
  // used what the duty asks for. The move itself counts even when the safe moves after
  // it undo its visible effect (a card laid on the column and then played up).
  //
  // Moving the duty column's top card on to another column is no use of it: after a
  // split the run below could have moved with the split-off cards still on it, the
  // split coming after (the twin the split needs stays free); a foundation or stock
  // card laid down could have gone to the other column at once.
  static bool Done(const Duty& duty, const State& before, const Move& m, const State& s) {
    if (!duty.Active()) return true;
    const bool toColumn =
        m.kind == Move::kColToCol || m.kind == Move::kTalonToCol || m.kind == Move::kFoundToCol;
    if (duty.column >= 0) {
      if (m.kind == Move::kColToCol && m.to == duty.column && SplitRunReturns(duty, before, m)) return false;
      if (toColumn && m.to == duty.column) return true;
      // A card that came from its foundation or (in draw one) the stock could have
      // stayed or gone up from there.
      if (m.kind == Move::kColToFound && m.from == duty.column)
        return !duty.fromFoundation && !duty.fromStock;
      if (m.kind == Move::kColToCol && m.from == duty.column) return false;
    }
    if (m.kind == Move::kFoundToCol && FoundationCardMayServe(duty, MakeCard(m.from, before.found[m.from])))
      return true;
    if (toColumn && (duty.emptyMask >> m.to & 1u)) return true;
    return Done(duty, s);
  }

  // Whether the run moved by `m` is the one a split just took off the duty's column.
  static bool SplitRunReturns(const Duty& duty, const State& s, const Move& m) {
    const Column& from = s.col[m.from];
    return duty.splitOff != Duty::kNoSplit && from.c[from.n - m.count] == duty.splitOff;
  }

  // Whether `m` is sure to leave the duty undone, known without playing it: most moves
  // under a duty are of this kind, and playing each only to undo it is the costliest
  // part of such a position. A move away from the duty's columns changes them only
  // through the safe foundation moves after it, and those only reach the duty's column
  // when they go on past the first card: the card the move leaves on top or lays down
  // goes up at once (every other card that could was already played), or the move plays
  // a card up, and then another card, next on its foundation, is safe and free.
  bool CannotServe(const Duty& duty, const State& s, const Move& m) const {
    if (!duty.Active()) return false;
    const bool toDutyColumn = m.to == duty.column || ((duty.emptyMask >> m.to) & 1u);
    switch (m.kind) {
      case Move::kColToCol: {
        if (m.from == duty.column) return true;
        if (m.to == duty.column && SplitRunReturns(duty, s, m)) return true;
        if (toDutyColumn) return false;
        // The card the run leaves on top may go up at once and set off more.
        const Column& from = s.col[m.from];
        const int k = from.n - m.count;
        return !(k > 0 && GoesUpAtOnce(s, from.c[k - 1]) &&
                 UpMaySetOff(s, from.c[k - 1], k >= 2 ? from.c[k - 2] : -1));
      }
      case Move::kTalonToCol: {
        if (toDutyColumn) return false;
        const Card card = s.talon[m.pos - 1];
        return !(GoesUpAtOnce(s, card) && UpMaySetOff(s, card, -1));
      }
      case Move::kFoundToCol:
        // Taking a card down never lets another one go up.
        return !toDutyColumn && !FoundationCardMayServe(duty, MakeCard(m.from, s.found[m.from]));
      case Move::kColToFound: {
        // The duty's own top card going up uses it, unless it came from its foundation
        // or the stock (it could have stayed there).
        if (m.from == duty.column) return duty.fromFoundation || duty.fromStock;
        const Column& from = s.col[m.from];
        return !UpMaySetOff(s, from.Top(), from.n >= 2 ? from.c[from.n - 2] : -1);
      }
      case Move::kTalonToFound:
        return !UpMaySetOff(s, s.talon[m.pos - 1], -1);
    }
    return false;
  }

  // A card left on a column top goes up at once (with the safe moves after a move)
  // when it fits its foundation and is safe there.
  static bool GoesUpAtOnce(const State& s, Card card) {
    return FitsFoundation(s, card) && SafeToFoundation(s.found, card);
  }

  // Whether playing `card` up could set off more automatic foundation moves: a card
  // then next on its foundation is safe there and can go up at once (a column top, the
  // card `uncovered` below the one played, or in draw one a stock card), or in draw one
  // a stock card goes up on a card that is now safe. A card going up elsewhere than
  // from a duty's column changes that column only through them.
  bool UpMaySetOff(const State& s, Card card, int uncovered) const {
    std::array<std::uint8_t, kSuitCount> found = s.found;
    ++found[SuitOf(card)];
    const std::uint64_t stock = freeStock ? s.talonCards : 0;
    std::uint64_t ready = stock;
    for (const Column& col : s.col)
      if (col.n) ready |= 1ull << col.Top();
    if (uncovered >= 0) ready |= 1ull << uncovered;
    for (int suit = 0; suit < kSuitCount; ++suit) {
      if (found[suit] == kRankCount) continue;
      const Card next = MakeCard(suit, found[suit] + 1);
      if (((ready >> next) & 1u) && SafeToFoundation(found, next)) return true;
      if (((stock >> next) & 1u) && StockCardGoesUp(found, next)) return true;
    }
    return false;
  }

  // Plays `m` on a copy of the position, with the safe moves after it, and tells
  // whether that used the duty (a check of what CannotServe predicts).
  bool ServesWhenPlayed(const Duty& duty, const State& s, const Move& m) {
    State after = s;
    const std::size_t mark = path.size();
    Apply(after, m);
    AutoPlay(after);
    path.resize(mark);
    return Done(duty, s, m, after);
  }

  static bool Done(const Duty& duty, const State& s) {
    if (!duty.Active()) return true;
    if (duty.column >= 0) {
      const Column& col = s.col[duty.column];
      if (col.n != duty.n || (col.n > 0 && col.Top() != duty.top)) return true;
    }
    for (int i = 0; i < kColumnCount; ++i)
      if ((duty.emptyMask >> i & 1u) && s.col[i].n > 0) return true;
    return false;
  }

  enum class Entered { kSearching, kWon, kStopped };

  // Starts searching a position: a finished game wins at once; otherwise its moves are
  // generated and it goes on the path.
  Entered Enter(const State& s, const Duty& duty, const Entries& entries) {
    if (NoHiddenCards(s) && (draw == 1 || s.talonLen == 0)) {
      const std::size_t mark = path.size();
      if (FinishGreedily(s)) return Entered::kWon;
      path.resize(mark);
    }
    const std::size_t depth = frames.size();
    if (depth >= kMaxDepth) {
      aborted = budgetSpent = true;
      return Entered::kStopped;
    }
    frames.push_back({s, duty, entries});
    if (moveBuffers.size() <= depth) moveBuffers.resize(depth + 1);
    Generate(s, duty, entries.key, moveBuffers[depth]);
    return Entered::kSearching;
  }

  // An attempt that stops early leaves its path unfinished: those positions (and the
  // child just added) leave the table, so that what stays is only positions whose every
  // move was tried, which later attempts need not search again.
  void ForgetUnfinished(const Entries& child) {
    auto forget = [this](const Entries& e) {
      keys.Remove(e.key);
      if (e.freeMark) keys.Remove(e.freeMark);
      if (e.offCycleMark) keys.Remove(e.offCycleMark);
    };
    forget(child);
    for (const Frame& frame : frames) forget(frame.entries);
  }

  // Depth-first search with an explicit path, so long games never run out of stack and
  // a search can pause between two positions and go on later exactly where it was.
  enum class Outcome { kWon, kEnded, kPaused };
  Entered entered = Entered::kStopped;

  void StartDfs(const State& root, const Entries& rootEntries) {
    frames.clear();
    entered = Enter(root, Duty{}, rootEntries);
  }

  // Searches until a win, the end of the attempt (`aborted` says whether it was cut
  // short) or `sliceEnd` positions.
  Outcome RunDfs() {
    while (entered == Entered::kSearching && !frames.empty()) {
      if (nodes >= sliceEnd) return Outcome::kPaused;
      const std::size_t depth = frames.size() - 1;
      const std::vector<Move>& moves = moveBuffers[depth];
      if (frames[depth].next >= moves.size()) {  // every move tried: back to the parent
        frames.pop_back();
        if (!frames.empty()) path.resize(frames.back().childMark);
        continue;
      }
      const Frame& frame = frames[depth];
      const Move m = moves[frames[depth].next++];
      const std::size_t mark = path.size();
      State next = frame.state;
      Apply(next, m);
      path.push_back(m);
      AutoPlay(next);
      if (!Done(frame.duty, frame.state, m, next)) {
        path.resize(mark);
        continue;
      }
      const Duty nextDuty = DutyAfter(frame.state, m, next);
      if (!nextDuty.Active()) PlayReversibleUps(next);
      // Free positions are keyed by their class of twin placements; a duty names
      // columns, so positions under one keep their own placement in the key. A position
      // already searched (or being searched) without a duty has every move tried, those
      // a duty allows among them; that needs the very position, not one of its class,
      // whose other placement may be reachable only through this one.
      const std::uint64_t plain = Key(next);
      const int stockPosition = StockPositionKey(next);
      const std::uint64_t columns = nextDuty.Active() ? 0 : CanonicalColumnsKey(next);
      const std::uint64_t key = nextDuty.Active() ? plain ^ nextDuty.Salt() : columns + RestKey(next, stockPosition);
      // The proof of a lost position is the costliest step of a node, so it is skipped
      // after a column or stock card went up (which rarely makes a position lost) and
      // under a duty (whose few moves are checked one step later).
      const bool proofHere =
          opts.prune && m.kind != Move::kColToFound && m.kind != Move::kTalonToFound && !nextDuty.Active();
      keys.Prefetch(key);
      keys.Prefetch(plain ^ kSearchedFreely);
      if (proofHere) proofs.Prefetch(key | 2);
      if (nextDuty.Active() ? keys.Contains(plain ^ kSearchedFreely)
                            : DominatedByWasteSize(next, columns, stockPosition)) {
        path.resize(mark);
        continue;
      }
      switch (keys.Add(key)) {
        case KeySet::Insert::kPresent:
          path.resize(mark);
          continue;
        case KeySet::Insert::kFull:
          aborted = budgetSpent = true;
          return Outcome::kEnded;
        case KeySet::Insert::kAdded:
          break;
      }
      Entries entries{key, 0, 0};
      if (!nextDuty.Active() && keys.Add(plain ^ kSearchedFreely) == KeySet::Insert::kAdded)
        entries.freeMark = plain ^ kSearchedFreely;
      if (!nextDuty.Active() && draw != 1 && stockPosition != kInCycle && opts.prune && !limited) {
        const std::uint64_t offCycle = columns + RestKey(next, kSomeSizeOffCycle);
        if (keys.Add(offCycle) == KeySet::Insert::kAdded) entries.offCycleMark = offCycle;
      }
      ++nodes;
      ++attemptNodes;
      if (OutOfBudget()) {
        aborted = true;
        if (!budgetSpent) ForgetUnfinished(entries);
        return Outcome::kEnded;
      }
      if (proofHere && CachedProvablyLost(next, key)) {
        path.resize(mark);
        continue;
      }
      frames[depth].childMark = mark;
      entered = Enter(next, nextDuty, entries);
    }
    return entered == Entered::kWon ? Outcome::kWon : Outcome::kEnded;
  }

  // ---- solution --------------------------------------------------------------

  // Expands the recorded moves into player actions, adding the stock taps each waste
  // move needs.
  std::vector<Action> ToActions(const State& initial) const {
    std::vector<Action> actions;
    int wastePos = initial.wastePos;
    int talonLen = initial.talonLen;
    for (const Move& m : path) {
      switch (m.kind) {
        case Move::kColToFound:
          actions.push_back({Action::Kind::kColumnToFoundation, m.from});
          break;
        case Move::kColToCol:
          actions.push_back({Action::Kind::kColumnToColumn, m.from, m.to, m.count});
          break;
        case Move::kFoundToCol:
          actions.push_back({Action::Kind::kFoundationToColumn, m.from, m.to});
          break;
        case Move::kTalonToFound:
        case Move::kTalonToCol:
          for (int guard = 0; wastePos != m.pos && guard < 4 * kStockCards; ++guard) {
            if (wastePos == talonLen) {
              actions.push_back({Action::Kind::kRecycle});
              wastePos = 0;
            } else {
              actions.push_back({Action::Kind::kDraw});
              wastePos = std::min(wastePos + draw, talonLen);
            }
          }
          if (m.kind == Move::kTalonToFound)
            actions.push_back({Action::Kind::kWasteToFoundation});
          else
            actions.push_back({Action::Kind::kWasteToColumn, 0, m.to});
          wastePos = m.pos - 1;
          --talonLen;
          break;
      }
    }
    return actions;
  }

  State Initial(const Position& p) {
    State s;
    for (int i = 0; i < kColumnCount; ++i) {
      Column& col = s.col[i];
      col.n = static_cast<std::uint8_t>(p.columns[i].size());
      std::copy(p.columns[i].begin(), p.columns[i].end(), col.c.begin());
      col.hidden = p.faceDown[i];
      for (int k = col.hidden; k < col.n; ++k) s.faceUpCards |= 1ull << col.c[k];
    }
    s.found = p.foundations;
    // The waste from its bottom, then the stock from the card drawn next: the order
    // draws and recycles keep.
    std::vector<Card> talon = p.waste;
    talon.insert(talon.end(), p.stock.begin(), p.stock.end());
    s.talonLen = static_cast<std::uint8_t>(talon.size());
    s.wastePos = static_cast<std::uint8_t>(p.waste.size());
    stockCards = 0;
    for (int i = 0; i < s.talonLen; ++i) {
      s.talon[i] = talon[i];
      stockIndex[talon[i]] = i;
      stockCards |= 1ull << talon[i];
      s.talonMask |= 1u << i;
      s.talonCards |= 1ull << talon[i];
    }
    // Far more recycles than a game can use count as unlimited.
    limited = p.recyclesLeft >= 0 && p.recyclesLeft < kManyRecycles;
    freeStock = draw == 1 && !limited;
    s.recycles = limited ? static_cast<std::int8_t>(p.recyclesLeft) : -1;
    return s;
  }
  static constexpr int kManyRecycles = 100;

  // ---- running a solve -------------------------------------------------------
  //
  // A solve can run in slices (see Solver::Step): Begin sets it up, Continue runs it
  // until it is decided, its budget is spent or it has searched up to a given number of
  // positions, and Result reports it.

  enum class Status { kOpen, kWon, kLost, kSpent };
  Status status = Status::kOpen;
  State initial;
  int attempt = 0;
  bool attemptRunning = false;       // an attempt paused at the end of a slice
  std::uint64_t sliceEnd = 0;        // positions searched at which the slice ends
  std::uint64_t nodesElsewhere = 0;  // positions of the same solve searched by another search
  // Whether the recycles are limited, and so whether in draw one every stock card stays
  // reachable (the stock's own shortcuts of draw one need that).
  bool limited = false;
  bool freeStock = false;
  const std::atomic<bool>* cancel = nullptr;
  const std::atomic<bool>* ownCancel = nullptr;

  bool Cancelled() const {
    return (cancel && cancel->load(std::memory_order_relaxed)) ||
           (ownCancel && ownCancel->load(std::memory_order_relaxed));
  }

  // The position must have passed CheckPosition.
  void Begin(const Position& position, std::chrono::steady_clock::time_point solveStart) {
    start = solveStart;
    nodes = 0;
    nodesElsewhere = 0;
    budgetSpent = false;
    proofs.Reset();
    keys.Reset();
    initial = Initial(position);
    attempt = 0;
    attemptRunning = false;
    status = Status::kOpen;
  }

  // Iterative budgets: attempts with slightly different move orders (most deals fall
  // to one of the first), their lengths following the Luby sequence 1 1 2 1 1 2 4 ...
  // The positions an attempt searched to the end stay in the table for the later
  // ones: every one of their moves leads into the table or onto the path of an attempt
  // still to come (the path of a stopped attempt is taken out). So an attempt that
  // finishes without a win has seen every position one move from anything in the
  // table, which proves the deal unsolvable, and restarts cost little: each attempt
  // goes on where the earlier ones left off. An attempt paused by the end of a slice
  // goes on in the next.
  Status Continue(std::uint64_t until) {
    sliceEnd = until;
    while (status == Status::kOpen && nodes < sliceEnd) {
      if (!attemptRunning) {
        attemptLimit = kAttemptUnit * Luby(attempt + 1);
        attemptNodes = 0;
        noise = attempt == 0 ? 0 : kNoise;
        noiseSalt = Mix(0x9e3779b9ull * static_cast<std::uint64_t>(attempt + 1));
        aborted = false;
        path.clear();
        State root = initial;
        AutoPlay(root);
        PlayReversibleUps(root);
        if (opts.prune && ProvablyLost(root)) {  // lost from the start: no search needed
          status = Status::kLost;
          break;
        }
        const Entries rootEntries{CanonicalKey(root), 0, 0};
        keys.Add(rootEntries.key);
        StartDfs(root, rootEntries);
        attemptRunning = true;
      }
      const Outcome outcome = RunDfs();
      if (outcome == Outcome::kPaused) break;
      attemptRunning = false;
      if (outcome == Outcome::kWon)
        status = Status::kWon;
      else if (!aborted)
        status = Status::kLost;
      else if (budgetSpent)
        status = Status::kSpent;
      else
        ++attempt;
    }
    return status;
  }

  SolveResult Result(const Position& position) {
    SolveResult result;
    result.nodes = nodes;
    result.tableBytes = keys.PeakBytes() + proofs.PeakBytes();
    if (status == Status::kWon) {
      result.actions = ToActions(initial);
      const CheckResult check = CheckSolution(position, result.actions);
      if (check.legal && check.won) {
        result.verdict = Verdict::kSolvable;
      } else {
        result.verdict = Verdict::kUnknown;
        result.error = "solution rejected by the checker: " + check.error;
        result.actions.clear();
      }
    } else {
      result.verdict = status == Status::kLost ? Verdict::kUnsolvable : Verdict::kUnknown;
    }
    result.millis = ElapsedMillis();
    return result;
  }
};

namespace {

constexpr std::uint64_t kNoLimit = ~0ull;
// Draw three alone for this many positions (nearly every deal is decided by then),
// then slices of doubling length, the draw-one search going on after each until it has
// searched four times as many positions as draw three (its positions are cheaper).
constexpr std::uint64_t kFirstSlice = 4000;
constexpr std::uint64_t kDrawOneTimes = 4;

SolveOptions DrawThreeOptions(SolveOptions options, bool withDrawOne) {
  options.drawCount = 3;
  if (withDrawOne) options.maxTableBytes = options.maxTableBytes / 4 * 3;
  return options;
}

SolveOptions DrawOneOptions(SolveOptions options) {
  options.drawCount = 1;
  options.maxTableBytes /= 4;
  return options;
}

bool UsesDrawOne(const SolveOptions& options) {
  return options.prune && options.drawOneProof;
}

}  // namespace

// The phases of a solve, so that it can stop after any number of positions and go on:
// draw three's first slice, then draw one and draw three in turn (draw three only:
// its single search).
enum class Solver::Phase { kIdle, kFirst, kTurn, kDrawOne, kDrawThree, kDone };

Solver::Solver(SolveOptions options) : options_(options) {}
Solver::~Solver() = default;

void Solver::Configure(int drawCount) {
  if (search_ && configuredDraw_ == drawCount) return;
  configuredDraw_ = drawCount;
  const bool withDrawOne = drawCount == 3 && UsesDrawOne(options_);
  SolveOptions own = options_;
  own.drawCount = drawCount;
  search_ = std::make_unique<Search>(drawCount == 3 ? DrawThreeOptions(own, withDrawOne) : own);
  drawOne_ = withDrawOne ? std::make_unique<Search>(DrawOneOptions(own)) : nullptr;
  for (Search* search : {search_.get(), drawOne_.get()})
    if (search) {
      search->cancel = options_.cancel;
      search->ownCancel = &cancelled_;
    }
}

SolveResult Solver::Solve(const Deal& deal) {
  if (!deal.IsValid()) {
    SolveResult result;
    result.error = "invalid deal";
    return result;
  }
  return Solve(PositionFromDeal(deal, options_.drawCount));
}

SolveResult Solver::Solve(const Position& position) {
  if (!Start(position)) return result_;
  while (Step(0) == Progress::kRunning) {
  }
  return result_;
}

bool Solver::Start(const Position& position, std::string* error) {
  cancelled_.store(false, std::memory_order_relaxed);
  result_ = {};
  resultReady_ = false;
  oneRan_ = false;
  std::string why;
  if (!CheckPosition(position, &why)) {
    result_.error = "invalid position: " + why;
    if (error) *error = why;
    phase_ = Phase::kIdle;
    return false;
  }
  position_ = position;
  Configure(position.drawCount);
  search_->Begin(position_, std::chrono::steady_clock::now());
  phase_ = Phase::kFirst;
  return true;
}

void Solver::Cancel() {
  cancelled_.store(true, std::memory_order_relaxed);
}

// A draw-three game is also a draw-one game (three single draws leave the same waste
// as one triple draw, and the recycles are the same), so a position lost in draw one
// is lost in draw three. Many of the deals that are hard to prove lost in draw three
// are lost in draw one as well, where far fewer stock positions make the proof quick,
// so a draw-three solve that stays open hands part of its positions to a draw-one
// search of the same position.
Solver::Progress Solver::Step(std::uint64_t maxNodes) {
  Search& three = *search_;
  const auto total = [&] { return three.nodes + (drawOne_ ? drawOne_->nodes : 0); };
  const std::uint64_t stepEnd = maxNodes == 0 ? kNoLimit : total() + maxNodes;
  // Runs `search` towards `target` positions, no further than this step allows;
  // whether it reached the target (or was decided) rather than the step's end.
  const auto run = [&](Search& search, std::uint64_t target) {
    const std::uint64_t room = stepEnd == kNoLimit ? kNoLimit : stepEnd - std::min(stepEnd, total());
    const std::uint64_t until = room == kNoLimit ? target : std::min(target, search.nodes + room);
    return search.Continue(until) != Search::Status::kOpen || search.nodes >= target;
  };
  using Status = Search::Status;
  if (phase_ == Phase::kIdle) return Progress::kDone;
  while (phase_ != Phase::kDone) {
    switch (phase_) {
      case Phase::kFirst:
        if (!run(three, drawOne_ ? kFirstSlice : kNoLimit)) return Progress::kRunning;
        if (!drawOne_) {
          phase_ = Phase::kDone;
          break;
        }
        oneOpen_ = three.status == Status::kOpen || three.status == Status::kSpent;
        oneRan_ = oneOpen_;
        if (oneOpen_) drawOne_->Begin(position_, three.start);
        phase_ = Phase::kTurn;
        break;
      case Phase::kTurn: {
        // When draw three stops on its memory or path limits, draw one may still use the rest.
        const bool goOn = three.status == Status::kOpen ||
                          (three.status == Status::kSpent && oneOpen_ && three.BudgetLeft());
        if (!goOn) {
          phase_ = Phase::kDone;
        } else if (oneOpen_) {
          drawOne_->nodesElsewhere = three.nodes;
          const bool last = three.status != Status::kOpen;  // draw three can go no further
          oneTarget_ = last ? kNoLimit : three.nodes * kDrawOneTimes;
          phase_ = Phase::kDrawOne;
        } else {
          threeTarget_ = three.nodes * 2;
          three.nodesElsewhere = drawOne_->nodes;
          phase_ = Phase::kDrawThree;
        }
        break;
      }
      case Phase::kDrawOne: {
        drawOne_->nodesElsewhere = three.nodes;
        if (!run(*drawOne_, oneTarget_)) return Progress::kRunning;
        const Status oneStatus = drawOne_->status;
        if (oneStatus == Status::kLost) {
          three.status = Status::kLost;
          phase_ = Phase::kDone;
          break;
        }
        oneOpen_ = oneStatus == Status::kOpen;  // a draw-one win says nothing here
        if (three.status != Status::kOpen) {
          phase_ = Phase::kDone;
          break;
        }
        three.nodesElsewhere = drawOne_->nodes;
        threeTarget_ = three.nodes * 2;
        phase_ = Phase::kDrawThree;
        break;
      }
      case Phase::kDrawThree:
        three.nodesElsewhere = drawOne_->nodes;
        if (!run(three, threeTarget_)) return Progress::kRunning;
        phase_ = Phase::kTurn;
        break;
      case Phase::kIdle:
      case Phase::kDone:
        break;
    }
  }
  if (phase_ == Phase::kDone && !resultReady_) Finish();
  return Progress::kDone;
}

void Solver::Finish() {
  result_ = search_->Result(position_);
  if (oneRan_ && drawOne_) {
    result_.nodes += drawOne_->nodes;
    result_.tableBytes += drawOne_->keys.PeakBytes() + drawOne_->proofs.PeakBytes();
  }
  result_.cancelled = result_.verdict == Verdict::kUnknown && search_->Cancelled();
  resultReady_ = true;
}

}  // namespace solver
