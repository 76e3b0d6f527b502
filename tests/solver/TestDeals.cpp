#include "TestDeals.h"

#include <algorithm>
#include <vector>

namespace solver::testing {

Deal StairsDeal() {
  // Ranks 7..13 of all suits, highest first; each column takes the next cards so that
  // its bottom is the highest and its top the lowest.
  std::vector<Card> high;
  for (int rank = kRankCount; rank >= 7; --rank)
    for (int suit = 0; suit < kSuitCount; ++suit) high.push_back(MakeCard(suit, rank));
  Deal deal;
  std::size_t next = 0;
  for (int col = 0; col < kColumnCount; ++col)
    for (int i = 0; i <= col; ++i) deal.columns[col].push_back(high[next++]);
  for (int rank = 1; rank <= 6; ++rank)
    for (int suit = 0; suit < kSuitCount; ++suit) deal.stock.push_back(MakeCard(suit, rank));
  return deal;
}

Deal DeadDeal() {
  const Card tops[kColumnCount] = {MakeCard(kClubs, 13),  MakeCard(kSpades, 13), MakeCard(kClubs, 12),
                                   MakeCard(kSpades, 12), MakeCard(kClubs, 11),  MakeCard(kSpades, 11),
                                   MakeCard(kClubs, 10)};
  std::vector<Card> buried;  // the aces and the red cards one below a top
  for (int suit = 0; suit < kSuitCount; ++suit) buried.push_back(MakeCard(suit, 1));
  for (int rank : {12, 11, 10, 9})
    for (int suit : {kDiamonds, kHearts}) buried.push_back(MakeCard(suit, rank));
  std::vector<Card> rest;
  for (int c = 0; c < kCardCount; ++c) {
    const Card card = static_cast<Card>(c);
    if (std::find(std::begin(tops), std::end(tops), card) == std::end(tops) &&
        std::find(buried.begin(), buried.end(), card) == buried.end())
      rest.push_back(card);
  }
  // 21 face-down places: the 12 buried cards and 9 others; the other 24 form the stock.
  std::vector<Card> hidden = buried;
  hidden.insert(hidden.end(), rest.begin(), rest.begin() + 9);
  Deal deal;
  std::size_t next = 0;
  for (int col = 0; col < kColumnCount; ++col) {
    for (int i = 0; i < col; ++i) deal.columns[col].push_back(hidden[next++]);
    deal.columns[col].push_back(tops[col]);
  }
  deal.stock.assign(rest.begin() + 9, rest.end());
  return deal;
}

}  // namespace solver::testing
