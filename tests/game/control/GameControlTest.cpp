// The controller as a player meets it: first start, deals, saving and resuming,
// restart, win, auto-complete, hints and layout.
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <nlohmann/json.hpp>

#include "ControlFixture.h"

namespace game::testing {
namespace {

// Plays whole games through the controller and checks the table, the saved text, the counters and
// the input lock after each step. Game time moves only when a test asks for it with Frames,
// Seconds or Settle, so a check placed straight after a call sees what that call did by itself. A
// typical test deals with StartFirstGame, may replace the cards with Arrange, acts, settles and
// compares. The store, statistics, records, events and settings are shared with the controller and
// outlive it, which lets a test call Make and Start to act out a new launch on the same saved
// data.
int CountSounds(const std::vector<std::string>& sounds, const std::string& name) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

TEST_F(ControlTest, FirstStartDealsANoviceGameAfterOnePointTwoSeconds) {
  control->Start();
  // 1.1 s stops just short of the 1.2 s delay, and the next 0.2 s takes the clock to 1.3 s, so the
  // two groups of checks bracket the moment the deal begins.
  Seconds(1.1f);
  EXPECT_TRUE(control->gameInit);
  Seconds(0.2f);
  EXPECT_TRUE(control->Busy());
  EXPECT_FALSE(control->Clickable());
  Settle();
  ASSERT_TRUE(control->currentRound);
  EXPECT_EQ(control->currentRound->roundId.substr(0, 3), "n20");
  EXPECT_EQ(CountSounds(sounds, "new_deal-wav"), 4);
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
  // Column i gets i + 1 cards, 1 + 2 + ... + 7 = 28 in all, which leaves the 24 checked for the
  // stock. The front of cardStack is the bottom card; column 0 is skipped for the face-down check
  // because its bottom card is also its face-up top card.
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(Col(i)->Count(), i + 1);
    EXPECT_TRUE(Col(i)->GetTopCard()->flip());
    EXPECT_TRUE(Col(i)->GetTopCard()->clickable());
    if (i) {
      EXPECT_FALSE(Col(i)->cardStack.front()->flip());
    }
  }
  EXPECT_EQ(T().cardDeck()->Count(), 24);
  EXPECT_EQ(store.GetString("CardDeck"), T().cardDeck()->ToJsonString());
  // The number in the key is the column's index plus 7, so column 6 is stored under 13. These keys
  // hold the dealt table; the save made on a pause uses the same names behind SaveHistory_.
  EXPECT_EQ(store.GetString("CardAnchor_13"), Col(6)->ToJsonString());
  EXPECT_EQ(events.back(), "start_game:0");
  EXPECT_TRUE(control->Clickable());
  EXPECT_EQ(stats.reason, "auto_start");
}

TEST_F(ControlTest, DealPlacesTheLayoutsCardsInListedOrder) {
  control->Start();
  Seconds(1.3f);
  Settle();
  ASSERT_TRUE(control->currentRound);
  const auto& layout = control->currentRound->cardList;
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(Col(i)->Count(), static_cast<int>(layout[i].size()));
    // Index 0 is the bottom card in both lists, so a deal that placed the right cards in reverse
    // order would fail here.
    for (size_t k = 0; k < layout[i].size(); ++k) {
      EXPECT_EQ(Col(i)->cardStack[k]->suit, layout[i][k].suit);
      EXPECT_EQ(Col(i)->cardStack[k]->rank, layout[i][k].rank);
    }
  }
}

TEST_F(ControlTest, SecondDealIsRefusedWhileOneRunsAndStartedGameCancelsAutoStart) {
  control->Start();
  EXPECT_TRUE(control->StartNewGame("menu", true));  // cancels the pending auto start
  EXPECT_TRUE(control->Busy());
  // All four ways to begin a game must return false while the deal runs, since a second deal would
  // take cards that are still being placed.
  EXPECT_FALSE(control->StartNewGame("menu", true));
  EXPECT_FALSE(control->StartRandomGame());
  EXPECT_FALSE(control->StartDailyGame(today));
  EXPECT_FALSE(control->RestartGame());
  Settle();
  // Two more seconds go well past the 1.2 s delay, so an auto start that was not cancelled would
  // add a second start event and replace the reason "menu".
  Seconds(2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "start_game:0"), 1);
  EXPECT_EQ(stats.reason, "menu");
}

TEST_F(ControlTest, AbandonedGameCountsLostAndItsSaveIsClearedAtOnce) {
  StartFirstGame();
  T().TapCard(T().cardDeck()->GetTopCard());
  control->OnApplicationPause(true);
  // The save has to exist first; without this check the later test for an empty entry would pass
  // even if nothing had been cleared.
  ASSERT_FALSE(store.GetString("SaveHistory_CardDeck").empty());
  // No frame runs between this call and the two checks, so the loss must be recorded and the old
  // save cleared inside StartNewGame, not when the deal ends.
  control->StartNewGame("menu", true);
  EXPECT_EQ(records.lost, 1);
  EXPECT_TRUE(store.GetString("SaveHistory_CardDeck").empty());
  // A pause while the deal runs saves nothing.
  Frames(3);
  control->OnApplicationPause(true);
  EXPECT_TRUE(store.GetString("SaveHistory_CardDeck").empty());
  Settle();
  // Starting right after a win records nothing.
  control->isWin = true;
  // With isWin set, the game being replaced is not an abandoned one, so the loss count stays at
  // the 1 recorded earlier.
  control->StartNewGame("continue", true);
  Settle();
  EXPECT_EQ(records.lost, 1);
}

TEST_F(ControlTest, SaveAndResumeKeepGameScoreMovesAndStoppedClock) {
  StartFirstGame();
  for (int i = 0; i < 5; ++i) {
    T().TapCard(T().cardDeck()->GetTopCard());
    Seconds(0.3f);
  }
  T().TapCard(T().cardDraw()->GetTopCard());
  Settle();
  // Read only after Settle, when the tapped waste card has finished moving, so the numbers and the
  // table text belong to the same resting position that the pause saves.
  int score = stats.Score(), moves = stats.Moves();
  std::string table = TableText();
  control->OnApplicationPause(true);
  EXPECT_EQ(store.GetString("SaveHistory_GameType"), "0");
  EXPECT_EQ(store.GetString("SaveHistory_DateTime"), "12/22/2026");

  // The statistics object outlives the controller. Resetting it means the score and moves compared
  // below can only have come back from the save.
  stats.Reset();
  Make();
  control->Start();
  // A resume starts within Start itself, unlike the first deal, which waits 1.2 s before the
  // controller is busy.
  EXPECT_TRUE(control->Busy());
  Settle();
  EXPECT_FALSE(control->gameInit);
  EXPECT_EQ(TableText(), table);
  EXPECT_EQ(stats.Score(), score);
  EXPECT_EQ(stats.Moves(), moves);
  EXPECT_FALSE(stats.Counting());
  // A resumed game has no currentRound, while a dealt one does. Other tests here use this to tell
  // which of the two happened.
  EXPECT_FALSE(control->currentRound);
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
  // The undo history is not saved: undo does nothing until a new move.
  control->UndoMove();
  EXPECT_EQ(TableText(), table);
  // Three seconds outlast the auto start delay. One start event comes from the first deal and one
  // from the resume, so a third would betray an unwanted deal.
  Seconds(3);
  EXPECT_EQ(std::count(events.begin(), events.end(), "start_game:0"), 2)
      << "no automatic deal after a resume";
}

TEST_F(ControlTest, APauseWhileACardIsOutOfEveryPileKeepsTheLastSave) {
  StartFirstGame();
  control->OnApplicationPause(true);
  const std::string saved = store.GetString("SaveHistory_CardAnchor_13");
  // The magic wand lifts a card out of its column and carries it for a moment.
  auto& column = Col(6)->cardStack;
  game::CardBase* lifted = column.front();
  // Taking the card out of cardStack directly leaves 51 cards in the piles, a state that would be
  // rejected as damaged if it were saved over the good one.
  column.erase(column.begin());
  control->OnApplicationPause(true);
  EXPECT_EQ(store.GetString("SaveHistory_CardAnchor_13"), saved);
  // The card goes back to the front, where it came from, so the table is whole again before the
  // controller is replaced.
  column.insert(column.begin(), lifted);

  Make();
  control->Start();
  Settle();
  EXPECT_FALSE(control->currentRound) << "the saved game resumes";
}

// The parameter picks the kind of damage. Moving cards between piles with MovePileCards keeps the
// JSON readable and the total at 52, so those saves can be rejected only for where the cards lie
// and which way they face.
class DamagedSave : public ControlTest, public ::testing::WithParamInterface<int> {
 protected:
  // Moves every card of one saved pile onto another, changed by `edit`.
  void MovePileCards(const std::string& from, const std::string& to,
                     const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json source = nlohmann::json::parse(store.GetString(from));
    nlohmann::json target = nlohmann::json::parse(store.GetString(to));
    // The reference matters: edit changes the card in place, and the changed card is then copied
    // to the end of the target, which is the top of that pile.
    for (auto& c : source["cards"]) {
      edit(c);
      target["cards"].push_back(c);
    }
    // Emptying the source keeps each moved card in one pile only; otherwise the save would fail as
    // a duplicate and hide the rule under test.
    source["cards"] = nlohmann::json::array();
    store.SetString(from, source.dump());
    store.SetString(to, target.dump());
  }
};

TEST_P(DamagedSave, IsRejectedWholeAndANewGameStarts) {
  StartFirstGame();
  control->OnApplicationPause(true);
  std::string col = store.GetString("SaveHistory_CardAnchor_13");
  switch (GetParam()) {
    case 0:  // a card the deck does not hold
      // Suits run from 0 to 3, so suit 7 matches no card. Column 0 holds a single card after the
      // deal, so swapping one for one keeps the total at 52.
      store.SetString("SaveHistory_CardAnchor_7",
                      R"({"anchorIndex":7,"cards":[{"suit":7,"rank":3,"flip":true}]})");
      break;
    case 1:  // a repeated card
      store.SetString("SaveHistory_CardAnchor_12", col.substr(0, col.size() - 2).replace(14, 2, "12") + "]}");
      // Pile 13's text from its "cards" key onward is put behind a header numbered 12, so the
      // seven cards of the last column are listed in both piles.
      store.SetString("SaveHistory_CardAnchor_12",
                      "{\"anchorIndex\":12," + col.substr(col.find("\"cards\"")));
      break;
    case 2:  // a lost card: not 52 in all
      store.SetString("SaveHistory_CardAnchor_7", R"({"anchorIndex":7,"cards":[]})");
      break;
    case 3:
      store.SetString("SaveHistory_GameType", "x1");
      break;
    case 4:
      store.SetString("SaveHistory_CardSite_2", "");
      break;
    case 5:
      // The save writes the day with the month first and slashes between; this is the same day in
      // another notation, which must not be accepted.
      store.SetString("SaveHistory_DateTime", "2026-12-22");
      break;
    case 6:  // every stock card face down on a foundation
      MovePileCards("SaveHistory_CardDeck", "SaveHistory_CardSite_2", [](nlohmann::json&) {});
      break;
    case 7:  // the same cards face up: a foundation not built from the ace
      MovePileCards("SaveHistory_CardDeck", "SaveHistory_CardSite_2",
                    [](nlohmann::json& c) { c["flip"] = true; });
      break;
    case 8:  // the stock's cards in the waste, still face down
      MovePileCards("SaveHistory_CardDeck", "SaveHistory_CardDraw", [](nlohmann::json&) {});
      break;
    case 9: {  // the last column turned over: face-down cards on a face-up one
      nlohmann::json pile = nlohmann::json::parse(col);
      // The last column is dealt as six face-down cards under one face-up card. Inverting every
      // flag gives six face-up cards with a face-down one on top, an order that play cannot
      // produce.
      for (auto& c : pile["cards"]) c["flip"] = !c["flip"].get<bool>();
      store.SetString("SaveHistory_CardAnchor_13", pile.dump());
      break;
    }
  }
  Make();
  control->Start();
  // A good save makes the controller busy as soon as Start returns. Being idle here shows that no
  // part of the damaged save is being laid out, and the fresh deal then comes after the usual
  // delay.
  EXPECT_FALSE(control->Busy());
  Seconds(1.3f);
  Settle();
  ASSERT_TRUE(control->currentRound) << "a fresh game was dealt";
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
}

// The upper bound is exclusive, so this runs kinds 0 to 9. A new case in the switch needs a higher
// bound or it is never run.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSave, ::testing::Range(0, 10));

TEST_F(ControlTest, RestartRebuildsTheDealExactly) {
  StartFirstGame();
  std::string dealt = TableText();
  for (int i = 0; i < 8; ++i) {
    T().TapCard(T().cardDeck()->GetTopCard());
    Seconds(0.3f);
    control->DoShowHint(false);
    Seconds(2);
  }
  ASSERT_TRUE(control->RestartGame());
  Settle();
  EXPECT_EQ(TableText(), dealt);
  EXPECT_EQ(stats.Score(), 0);
  EXPECT_EQ(T().history().Count(), 0);
  EXPECT_TRUE(store.GetString("Stats").empty());
}

TEST_F(ControlTest, UndoOfEveryKindReturnsTheDealtTable) {
  StartFirstGame();
  std::string dealt = TableText();
  // The fixed seed gives the same sequence of actions on each run, so a failure can be repeated.
  std::mt19937 rng(3);
  for (int step = 0; step < 300; ++step) {
    // About one step in three draws, and so does every step that finds the stock empty. An empty
    // stock has no top card to tap, so it is pressed instead.
    if (rng() % 3 == 0 || T().cardDeck()->Count() == 0) {
      if (T().cardDeck()->Count() == 0) {
        T().PressStock();
      } else {
        T().TapCard(T().cardDeck()->GetTopCard());
      }
    } else {
      auto piles = T().PlayPiles();
      CardSlot* p = piles[rng() % piles.size()];
      // The count is tested first because an empty pile would make the remainder a division by
      // zero. The card may be any in the pile, face down included, so many taps are not legal
      // moves.
      if (p->Count()) T().TapCard(p->cardStack[rng() % p->Count()]);
    }
    Seconds(0.3f);
  }
  Settle();
  // The loop relies on each undo shortening the history. Only two frames pass between undos, so
  // later ones are asked for while earlier cards may still be travelling.
  while (T().history().Count() > 0) {
    control->UndoMove();
    Frames(2);
  }
  Settle();
  EXPECT_EQ(TableText(), dealt);
  EXPECT_EQ(stats.Score(), 0);
}

TEST_F(ControlTest, WinIsDetectedAtTheLastKingAndEndsInput) {
  StartFirstGame();
  std::vector<Placed> piles;
  for (int s = 0; s < 4; ++s) {
    Placed site{Site(s), {}};
    // Ace to queen in four suits makes 48 cards, and the four kings in the columns complete the
    // 52. Each king is then one tap from its foundation.
    for (int r = 1; r <= 12; ++r) site.cards.emplace_back(s, r, true);
    piles.push_back(site);
    piles.push_back({Col(s), {{s, 13, true}}});
  }
  Arrange(piles);
  int wins = 0;
  control->onWin = [&] { ++wins; };
  for (int s = 0; s < 3; ++s) T().TapCard(Col(s)->GetTopCard());
  EXPECT_FALSE(control->isWin);
  // The win is checked with no frame after the tap, so it has to be found when the card changes
  // pile, not when its flight ends.
  T().TapCard(Col(3)->GetTopCard());
  EXPECT_TRUE(control->isWin) << "won while the last flight still runs";
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(records.winTimes, 1);
  EXPECT_FALSE(control->Clickable());
  EXPECT_NE(std::find(events.begin(), events.end(), "finish_game:0"), events.end());
  // After the win nothing is saved and undo is refused.
  control->OnApplicationPause(true);
  EXPECT_TRUE(store.GetString("SaveHistory_CardDeck").empty());
  int before = T().history().Count();
  control->UndoMove();
  EXPECT_EQ(T().history().Count(), before);
}

// A table with every card face up: kings and queens in the columns, the rest split
// between stock and waste, ready for auto-complete.
std::vector<ControlTest::Placed> OpenTable(ControlTest& t, int wasteCount) {
  std::vector<ControlTest::Placed> piles;
  ControlTest::Placed stock{t.control->table().cardDeck(), {}}, waste{t.control->table().cardDraw(), {}};
  int n = 0;
  // Ranks 11 down to 1 in four suits make 44 cards, and the kings and queens below add 8 for the
  // full 52. Cards are listed bottom first, so the aces come last and lie on top, ready to be
  // drawn first.
  for (int r = 11; r >= 1; --r) {
    for (int s = 0; s < 4; ++s) {
      // The first wasteCount cards go to the waste face up and the rest to the stock face down.
      // With 0, as the tests here pass, all 44 go to the stock.
      bool toWaste = n < wasteCount;
      ++n;
      (toWaste ? waste : stock).cards.emplace_back(s, r, toWaste);
    }
  }
  // Each king under a queen of the other colour.
  for (int s = 0; s < 4; ++s)
    piles.push_back({t.control->table().cardAnchorList()[s], {{s, 13, true}, {(s + 2) % 4, 12, true}}});
  piles.push_back(stock);
  piles.push_back(waste);
  return piles;
}

TEST_F(ControlTest, AutoCompleteInDrawOneFinishesTheGame) {
  StartFirstGame();
  Arrange(OpenTable(*this, 0));
  EXPECT_TRUE(control->CheckGamePoint());
  ASSERT_TRUE(control->uiAutoComplete.IsShow());
  control->AcceptAutoComplete();
  EXPECT_TRUE(control->autoPlaying);
  control->UndoMove();  // refused while automatic play runs
  control->ShowHint();  // refused too
  EXPECT_FALSE(control->uiHint.IsShowing());
  // The frame limit makes automatic play that stalls fail the next check instead of hanging the
  // test.
  for (int i = 0; i < 3000 && !control->isWin; ++i) Frames(1);
  EXPECT_TRUE(control->isWin);
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_EQ(T().history().Count(), T().history().Count());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Site(s)->Count(), 13);
}

TEST_F(ControlTest, AutoCompleteInDrawThreeWaitsForAnEmptyStock) {
  settings.cardMode = 3;
  StartFirstGame();
  Arrange(OpenTable(*this, 0));
  // The same table is accepted in draw one; only the draw mode differs, so the refusal comes from
  // the filled stock in draw three.
  EXPECT_FALSE(control->CheckGamePoint());
  // Only with the stock empty and at most one waste card.
  std::vector<Placed> piles;
  for (int s = 0; s < 4; ++s) {
    Placed site{Site(s), {}};
    for (int r = 1; r <= 10; ++r) site.cards.emplace_back(s, r, true);
    piles.push_back(site);
    // Adding 2 modulo 4 always gives a suit of the other colour: 0 and 1 are red, 2 and 3 black,
    // so king 1 gets queen 3 and king 3 gets queen 1.
    piles.push_back({Col(s), {{s, 13, true}, {(s + 2) % 4, 12, true}}});
  }
  piles.push_back({Col(4), {{0, 11, true}, {1, 11, true}, {2, 11, true}}});
  // The total is 40 on the foundations, 8 kings and queens, 3 jacks in a column and this one in
  // the waste, 52 with none left for the stock.
  piles.push_back({T().cardDraw(), {{3, 11, true}}});
  Arrange(piles);
  EXPECT_TRUE(control->CheckGamePoint());
  control->AcceptAutoComplete();
  for (int i = 0; i < 3000 && !control->isWin; ++i) Frames(1);
  EXPECT_TRUE(control->isWin);
}

TEST_F(ControlTest, AutoCompleteOfferIsCheckedAgainWhenAccepted) {
  StartFirstGame();
  Arrange(OpenTable(*this, 0));
  ASSERT_TRUE(control->CheckGamePoint());
  settings.cardMode = 3;  // switched to draw three while the offer shows
  // The offer was valid when it was shown, so AcceptAutoComplete must test the table and the draw
  // mode again before it takes over. When it declines, input stays free.
  control->AcceptAutoComplete();
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_TRUE(control->Clickable());
}

TEST_F(ControlTest, AutoCompleteWithoutFoundationMovesEndsAndLeavesTablePlayable) {
  StartFirstGame();
  // All face up, but each ace lies under its own two: no card can ever reach a foundation.
  std::vector<Placed> piles;
  ControlTest::Placed stock{T().cardDeck(), {}};
  for (int s = 0; s < 4; ++s) piles.push_back({Col(s), {{s, 1, true}, {s, 2, true}}});
  // Ranks 3 to 13 in four suits are 44 cards, and the aces and twos in the columns bring the table
  // to 52.
  for (int s = 0; s < 4; ++s)
    for (int r = 3; r <= 13; ++r) stock.cards.emplace_back(s, r, false);
  piles.push_back(stock);
  Arrange(piles);
  ASSERT_TRUE(control->CheckGamePoint());
  control->AcceptAutoComplete();
  // The loop waits for automatic play to give up by itself. If it kept turning the stock over
  // without end, the 5000 frames would run out with autoPlaying still set.
  for (int i = 0; i < 5000 && control->autoPlaying; ++i) Frames(1);
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_FALSE(control->isWin);
  EXPECT_TRUE(control->Clickable());
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
}

TEST_F(ControlTest, ReplacingTheGameEndsRunningAutomaticPlay) {
  StartFirstGame();
  Arrange(OpenTable(*this, 0));
  ASSERT_TRUE(control->CheckGamePoint());
  control->AcceptAutoComplete();
  Frames(3);
  ASSERT_TRUE(control->autoPlayRunning());
  ASSERT_TRUE(control->StartNewGame("menu", true));
  // Checked before any frame runs: the old automatic play must stop inside StartNewGame, or its
  // next move would act on cards that are being dealt again.
  EXPECT_FALSE(control->autoPlayRunning());
  Settle();
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_TRUE(control->Clickable());
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
  // A move left over from the old automatic play would show up here as an entry in the new game's
  // history.
  EXPECT_EQ(T().history().Count(), 0);
}

TEST_F(ControlTest, HintSearchOrderFoundationThenColumnThenWasteThenStock) {
  StartFirstGame();
  std::vector<Placed> piles;
  ControlTest::Placed stock{T().cardDeck(), {}};
  piles.push_back({Col(0), {{2, 9, true}}});                 // 9S
  piles.push_back({Col(1), {{0, 5, false}, {1, 8, true}}});  // 8H could go on 9S
  piles.push_back({Col(2), {{3, 2, false}, {1, 1, true}}});  // AH to a foundation
  // A card's code is suit * 13 + rank - 1, so 9S is 2 * 13 + 8 = 34. The loop below reverses it:
  // 34 / 13 = 2 and 34 % 13 + 1 = 9. The 47 codes not listed go to the stock.
  std::set<int> used = {2 * 13 + 8, 1 * 13 + 7, 0 * 13 + 4, 3 * 13 + 1, 1 * 13 + 0};
  for (int i = 0; i < 52; ++i)
    if (!used.count(i)) stock.cards.emplace_back(i / 13, i % 13 + 1, false);
  piles.push_back(stock);
  Arrange(piles);
  // Two moves are open, the ace to a foundation and 8H onto 9S. The hint has to stand over the
  // ace, and x alone tells the columns apart.
  control->DoShowHint(true);
  ASSERT_TRUE(control->uiHint.IsShowing());
  EXPECT_NEAR(control->uiHint.position.x, Col(2)->GetTopCard()->GetPosition().x, 1e-5);
  EXPECT_TRUE(control->uiHint.playAni);
  control->OnPointerDown();
  EXPECT_FALSE(control->uiHint.IsShowing());
  T().TapCard(Col(2)->GetTopCard());
  Settle();
  control->DoShowHint(true);
  EXPECT_NEAR(control->uiHint.position.x, Col(1)->GetTopCard()->GetPosition().x, 1e-5) << "8H onto 9S";
  control->OnPointerDown();
  // With 8H moved, the exposed cards are 8H, a five of suit 0 and a two of suit 3. None of them
  // fits on another or on a foundation, so only a draw remains.
  T().TapCard(Col(1)->GetTopCard());
  Settle();
  // Nothing but the stock is left to suggest: the frame shines over it.
  control->OnPointerDown();
  control->DoShowHint(true);
  EXPECT_NEAR(control->uiHint.position.x, T().cardDeck()->GetPosition().x, 1e-5);
}

TEST_F(ControlTest, ButtonHintGlidesCopiesAndBlocksInputUntilItEnds) {
  StartFirstGame();
  Arrange({{Col(0), {{2, 9, true}}}, {Col(1), {{1, 8, true}}}});
  control->ShowHint();
  EXPECT_TRUE(control->autoPlaying);
  EXPECT_EQ(control->hintCtrl.cardList.size(), 1u);
  // Without the lock this tap would carry 8H onto 9S and leave column 1 empty, so a count of 1
  // shows that it was ignored.
  T().TapCard(Col(1)->GetTopCard());
  EXPECT_EQ(Col(1)->Count(), 1) << "input waits for the hint";
  Seconds(2.5f);
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_FALSE(control->uiHint.IsShowing());
  EXPECT_TRUE(control->hintCtrl.cardList.empty());
}

TEST_F(ControlTest, AutomaticHintAfterFiveIdleSecondsOncePerTouch) {
  StartFirstGame();
  T().TapCard(T().cardDeck()->GetTopCard());  // the clock starts with the first move
  control->OnPointerDown();
  // 4.5 s is still inside the five idle seconds, and the next 2.5 s reach 7 s, which leaves room
  // for the hint to appear.
  Seconds(4.5f);
  EXPECT_FALSE(control->uiHint.IsShowing());
  Seconds(2.5f);
  ASSERT_TRUE(control->uiHint.IsShowing());
  Seconds(9);
  EXPECT_FALSE(control->uiHint.IsShowing()) << "the shine ends by itself";
  Seconds(10);
  EXPECT_FALSE(control->uiHint.IsShowing()) << "no second automatic hint without a touch";
  settings.hint = 0;
  // A touch would normally allow another automatic hint, so its absence over the next 8 s is due
  // to the setting and not to the once-per-touch rule.
  control->OnPointerDown();
  Seconds(8);
  EXPECT_FALSE(control->uiHint.IsShowing());
}

TEST_F(ControlTest, LayoutPerOrientationAndHand) {
  StartFirstGame();
  // Portrait right-handed: stock right of the waste, foundations on the left.
  EXPECT_GT(T().cardDeck()->GetPosition().x, T().cardDraw()->GetPosition().x);
  EXPECT_LT(Site(3)->GetPosition().x, T().cardDraw()->GetPosition().x);
  // Changing the setting alone moves nothing; ChangeCardSite lays the piles out again. Its
  // argument is the orientation, 0 for portrait and 1 for landscape.
  settings.leftHanded = 1;
  control->ChangeCardSite(0);
  EXPECT_LT(T().cardDeck()->GetPosition().x, Site(0)->GetPosition().x);
  EXPECT_LT(T().cardDraw()->GetPosition().x, Site(0)->GetPosition().x);
  EXPECT_GT(T().cardDraw()->GetPosition().x, T().cardDeck()->GetPosition().x);
  engine::Vec3 column = Col(3)->GetPosition();
  control->ChangeCardSite(0);
  EXPECT_EQ(Col(3)->GetPosition(), column) << "columns do not move with the hand";
  // Landscape: the stock on the left for the left hand; a second switch changes nothing.
  control->SetScreenSize({1280, 720});
  EXPECT_EQ(control->currentOrientation, 1);
  EXPECT_LT(T().cardDeck()->GetPosition().x, 0);
  EXPECT_GT(Site(0)->GetPosition().x, 0);
  control->ChangeCardSite(1);
  EXPECT_LT(T().cardDeck()->GetPosition().x, 0);
  settings.leftHanded = 0;
  control->ChangeCardSite(1);
  EXPECT_GT(T().cardDeck()->GetPosition().x, 0);
  // Cards follow their piles.
  Frames(2);
  EXPECT_EQ(Col(0)->cardStack.front()->GetPosition(), Col(0)->GetPosition());
  // Everything stays on screen: 2 units tall, 2 x aspect wide.
  for (CardBase* c : control->deck()) {
    // The origin is the centre of the screen, so x may reach 1280 / 720, about 1.78, on either
    // side and y may reach 1. The positions tested are those of the cards' own points, not their
    // edges.
    EXPECT_LE(std::abs(c->GetPosition().x), 1280.0f / 720.0f);
    EXPECT_LE(std::abs(c->GetPosition().y), 1.0f);
  }
}

TEST_F(ControlTest, SwitchingHandsReLaysTheTableAtTheNextFrame) {
  StartFirstGame();
  float stockX = T().cardDeck()->GetPosition().x;
  settings.leftHanded = 1;
  control->SetScreenSize({720, 1280});
  // The piles have moved by the time SetScreenSize returns, whereas their cards are compared only
  // after two frames, when they have caught up.
  EXPECT_LT(T().cardDeck()->GetPosition().x, stockX);
  Frames(2);
  EXPECT_EQ(T().cardDeck()->GetTopCard()->GetPosition(), T().cardDeck()->GetPosition());
}

TEST_F(ControlTest, FrameLoopMaySleepOnlyWhileNothingIsDue) {
  control->Start();
  Frames(1);  // the first layout
  // The range is 0.75 to 1.25 s, which takes in the 1.2 s auto start less the one frame already
  // spent.
  EXPECT_NEAR(control->SecondsUntilDue(), 1.0, 0.25) << "the auto start and the hint timer are due";
  Seconds(1.3f);
  EXPECT_EQ(control->SecondsUntilDue(), 0) << "the deal is running";
  Settle();
  EXPECT_GT(control->SecondsUntilDue(), 0.1) << "a table at rest lets the loop sleep until the hint timer";
  T().TapCard(T().cardDeck()->GetTopCard());
  // Asked straight after the tap, before any frame: a result above 0 would let the loop sleep
  // while the card still has to be drawn moving.
  EXPECT_EQ(control->SecondsUntilDue(), 0) << "cards in flight";
}

TEST_F(ControlTest, LayoutTextOfAFreshDeal) {
  StartFirstGame();
  std::string text = control->GetGameLayoutData();
  std::vector<std::string> groups;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    groups.push_back(text.substr(start, bar - start));
  // The last group has no bar behind it, so the loop ends without adding it.
  groups.push_back(text.substr(start));
  ASSERT_EQ(groups.size(), 8u);
  EXPECT_EQ(groups[0], " , , , ");
  for (int i = 1; i <= 7; ++i) {
    // Group 7, for instance, must hold six '_' and one '-', the same numbers as the face-down and
    // face-up cards of the last column.
    EXPECT_EQ(std::count(groups[i].begin(), groups[i].end(), '_'), i - 1) << groups[i];
    EXPECT_EQ(std::count(groups[i].begin(), groups[i].end(), '-'), 1) << groups[i];
  }
}

// Random legal and illegal actions from many seeds; after each step the table must be
// whole and consistent and the score never negative; undoing everything returns the deal.
TEST_F(ControlTest, RandomisedPlayKeepsTheTableWhole) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    // Odd seeds play draw one and even seeds draw three.
    settings.cardMode = seed % 2 ? 1 : 3;
    // True only for the first seed. Later seeds play the game dealt at the end of the previous
    // round, so dealt is read from that table.
    if (control->gameInit) StartFirstGame();
    std::string dealt = TableText();
    for (int step = 0; step < 500; ++step) {
      auto piles = T().PlayPiles();
      CardSlot* p = piles[rng() % piles.size()];
      // Mostly face-up cards (the ones a player touches), sometimes any card.
      std::vector<CardBase*> up;
      for (CardBase* c : p->cardStack)
        if (c->flip()) up.push_back(c);
      CardBase* card = nullptr;
      // When the pile shows a face-up card, four picks in five take one. An empty pile leaves card
      // null, and the actions below pass it on as it is.
      if (!up.empty() && rng() % 5 != 0) {
        card = up[rng() % up.size()];
      } else if (p->Count()) {
        card = p->cardStack[rng() % p->Count()];
      }
      // Of the 14 values, 0 and 7 draw, 1 to 6 are the special actions and 8 to 13 tap the chosen
      // card, so plain taps make up 6 in 14.
      switch (rng() % 14) {
        case 0:
        case 7:
          T().TapCard(T().cardDeck()->GetTopCard());
          break;
        case 1:
          T().PressStock();
          break;
        case 2:
          control->UndoMove();
          break;
        case 3: {
          CardSlot* to = piles[rng() % piles.size()];
          T().BeginDrag(card);
          for (int f = 0; f < 3; ++f) {
            T().Drag(card, to->GetPosition());
            Frames(1);
          }
          T().EndDrag(card);
          break;
        }
        case 4: {
          control->OnApplicationPause(true);
          // Roughly one pause in three goes on to a relaunch. A won game is left out because it is
          // not saved and could not come back.
          if (rng() % 3 != 0 || control->isWin || control->autoPlaying) {
            control->OnApplicationPause(false);
            break;
          }
          // The process ends here and starts again: the same table comes back, and
          // from now on undo reaches back only to it.
          Settle();
          // Saved again because cards may have been moving at the first pause; this save and the
          // text read next describe the same settled table.
          control->OnApplicationPause(true);
          std::string saved = TableText();
          Make();
          control->Start();
          Settle();
          ASSERT_EQ(TableText(), saved) << "seed " << seed << " step " << step;
          dealt = saved;
          break;
        }
        case 5:
          if (rng() % 4 == 0) control->ShowHint();
          break;
        case 6:
          if (control->uiAutoComplete.IsShow()) control->AcceptAutoComplete();
          break;
        default:
          T().TapCard(card);
      }
      // One to 12 frames is often too short for a flight to end, so the next action meets cards
      // still on their way.
      Frames(1 + rng() % 12);
      std::string why;
      ASSERT_TRUE(T().CheckConsistent(&why)) << "seed " << seed << " step " << step << ": " << why;
      ASSERT_GE(stats.Score(), 0);
      // The stock is exempt because its top card is face down and still has to take the tap that
      // draws.
      for (CardSlot* pile : T().PlayPiles())
        for (CardBase* c : pile->cardStack)
          if (c->clickable() && !c->flip() && pile != T().cardDeck()) FAIL() << "face-down card takes input";
      if (control->isWin) break;
    }
    Settle();
    // Undo everything (waiting out a running hint, which holds input).
    for (int guard = 0; guard < 5000 && !control->isWin && T().history().Count() > 0; ++guard) {
      // UndoMove is refused while a hint or automatic play holds the input, so the loop lets
      // frames pass until the table is free. The guard keeps it from waiting for ever.
      if (control->Clickable()) control->UndoMove();
      Frames(2);
    }
    Settle();
    // Undo is refused after a win, so the dealt table can be asked for only when the game was not
    // won.
    if (!control->isWin) {
      EXPECT_EQ(TableText(), dealt) << "seed " << seed;
    }
    control->StartNewGame("menu", false);
    Settle();
  }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Only a king may go to the empty third column: the table's own search offers nothing
// (it never suggests a move to an empty column), the solver finds the win.
std::vector<ControlTest::Placed> KingsOnlyToAnEmptyColumn(ControlTest& t) {
  std::vector<ControlTest::Placed> piles;
  for (int s = 0; s < 4; ++s) {
    ControlTest::Placed site{t.Site(s), {}};
    // Suits 0 and 1 are complete with 13 cards each and suits 2 and 3 stop at the jack, 26 + 22 =
    // 48. The two black queens and two black kings in the columns make up the 52.
    for (int r = 1; r <= (s < 2 ? 13 : 11); ++r) site.cards.emplace_back(s, r, true);
    piles.push_back(site);
  }
  piles.push_back({t.Col(0), {{2, 12, false}, {3, 13, true}}});  // QS under KC
  piles.push_back({t.Col(1), {{3, 12, false}, {2, 13, true}}});  // QC under KS
  return piles;
}

TEST_F(ControlTest, WhenTheTablesSearchFindsNothingTheSolversFirstMoveIsHinted) {
  StartFirstGame();
  Arrange(KingsOnlyToAnEmptyColumn(*this));
  control->DoShowHint(true);
  EXPECT_FALSE(control->uiHint.IsShowing()) << "the solve runs in the background";
  // The worker thread answers in real time, whatever the frames' own clock says.
  for (int i = 0; i < 3000 && !control->uiHint.IsShowing(); ++i) {
    // Both halves are needed: frames let the controller pick up the answer, and the sleep gives
    // the worker real time to find it. The loop allows at least 3 s.
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(control->uiHint.IsShowing());
  const float x = control->uiHint.position.x;
  // Moving either king frees a queen for its foundation, so the solver may name either one and
  // both are accepted.
  EXPECT_TRUE(std::abs(x - Col(0)->GetTopCard()->GetPosition().x) < 1e-5 ||
              std::abs(x - Col(1)->GetTopCard()->GetPosition().x) < 1e-5)
      << "a king to the empty column";
}

TEST_F(ControlTest, AMoveMadeWhileTheSolverSearchesDropsItsHint) {
  StartFirstGame();
  Arrange(KingsOnlyToAnEmptyColumn(*this));
  control->DoShowHint(true);
  CardBase* king = Col(0)->GetTopCard();
  T().BeginDrag(king);
  T().Drag(king, Col(2)->GetPosition());
  T().EndDrag(king);
  // The king must really have landed, or the position would be unchanged and the solver's answer
  // would still be valid.
  ASSERT_EQ(Col(2)->GetTopCard(), king);
  // At least 100 ms of real time, with a frame at each turn, gives the late answer a chance to
  // arrive and be dropped.
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(control->uiHint.IsShowing()) << "a hint for the position before the move";
}

}  // namespace
}  // namespace game::testing
