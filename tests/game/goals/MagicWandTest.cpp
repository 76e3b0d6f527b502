// The magic wand: the stored count and the rolling fetch window, and the wand's play
// on a table: its card choice, the timed move, undo, and ending cleanly when the table
// is replaced or the game ends under it.
#include "game/core/EventDefine.h"
#include "game/core/MissionDefine.h"
#include "game/core/Utils.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MagicWand.h"
#include "game/goals/MagicWandUi.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"
#include "tests/game/goals/GoalsTestSupport.h"
#include "tests/game/table/TableFixture.h"

namespace game::testing {
namespace {

class DataMagicWandTest : public GoalsFixture {
 protected:
  static DataMagicWand& Wands() { return *DataMagicWand::Instance(); }
  // Imitates a new start of the app: the managers are made afresh and the wand data is read back
  // from the store, so only saved values survive.
  static void Launch() {
    Relaunch();
    Wands().Init();
  }
};

TEST_F(DataMagicWandTest, NewPlayerHasFiveWandsAndTenFetches) {
  Wands().Init();
  EXPECT_EQ(Wands().GetCount(), 5);
  EXPECT_EQ(Wands().GetTimes(), 10);
  // Init itself writes the first record. It stores fetches used, not fetches left: 0 used reads as
  // 10 left.
  EXPECT_EQ(Stored("magicWand"), R"({"count":5,"fetchTimesToday":0,"lastFetchTime":0})");
}

TEST_F(DataMagicWandTest, CountChangesAreSavedBroadcastAndReported) {
  Wands().Init();
  // Listeners receive the change, not the new total, whereas analytics gets the total: -1 goes
  // with 4, and +1 with 5.
  std::vector<int> changes;
  Messenger::AddListener(DataMagicWand::MAGIC_WAND_COUNT_UPDATED, [&](int n) { changes.push_back(n); });
  Wands().UpdateCount(-1);
  Wands().Fetch(1);
  EXPECT_EQ(changes, (std::vector<int>{-1, 1}));
  EXPECT_EQ(analytics.sent, (std::vector<std::string>{"wand_count:4", "wand_count:5"}));
  Launch();
  EXPECT_EQ(Wands().GetCount(), 5);
  // The fetch brought the count back to 5 but used one of the ten fetches, and both facts outlive
  // the relaunch.
  EXPECT_EQ(Wands().GetTimes(), 9);
}

TEST_F(DataMagicWandTest, FetchWindowRollsTwentyFourHoursFromTheLastFetch) {
  Wands().Init();
  // Ten fetches a minute apart use up the allowance and add ten wands to the first five, giving
  // 15. The last one sets the time from which the window is measured.
  for (int i = 0; i < 10; ++i) {
    clock.Advance(60);
    Wands().Fetch(1);
  }
  EXPECT_EQ(Wands().GetTimes(), 0);
  EXPECT_EQ(Wands().GetCount(), 15);
  const double last = clock.UnixSeconds();
  struct Case {
    double after;
    int timesLeft;
  };
  const Case cases[] = {
      {0, 0},       // a start in the same second
      {3600, 0},    // an hour later
      {86400, 0},   // exactly 24 hours later: still inside the window
      {86401, 10},  // one second more: a new window
      {-3600, 10},  // the device clock was set back before the last fetch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    // Each case starts again from the moment of the last fetch. The used count is put back to 10
    // by hand, because an earlier case such as 86401 has already opened a new window and cleared
    // it.
    clock.SetUnixSeconds(last);
    Launch();
    Wands().dataSave.fetchTimesToday = 10;
    Wands().Save();
    // Only the clock differs between the two launches, so the fetches left depend on the elapsed
    // time alone.
    clock.SetUnixSeconds(last + c.after);
    Launch();
    EXPECT_EQ(Wands().GetTimes(), c.timesLeft);
  }
}

// Two fetches with no time between them must use two of the ten, so a zero gap may not be taken
// for a new window.
TEST_F(DataMagicWandTest, QuickSuccessiveFetchesAllCount) {
  Wands().Init();
  Wands().Fetch(1);
  Wands().Fetch(1);  // the same second as the first
  EXPECT_EQ(Wands().GetTimes(), 8);
}

TEST_F(DataMagicWandTest, UnreadableRecordIsReplacedByANewOneAndKept) {
  // The text lacks its closing brace and holds a word where a number belongs. It must survive
  // unchanged under the _damaged key while play goes on with the values of a new player.
  Store("magicWand", "{\"count\":\"many\"");
  Wands().Init();
  EXPECT_EQ(Wands().GetCount(), 5);
  EXPECT_EQ(Stored("magicWand_damaged"), "{\"count\":\"many\"");
  EXPECT_TRUE(Logged("DataMagicWand: magicWand is unreadable"));
}

// ---------------------------------------------------------------- the wand on a table

// The table controller as the wand sees it, with flags a test sets.
class FakeWandHost : public WandTableHost {
 public:
  // Keeps references only, so the table and its host must outlive this object.
  explicit FakeWandHost(Table& t, StandaloneHost& h) : t_(t), h_(h) {}
  Table& table() override { return t_; }
  bool AutoPlaying() const override { return autoPlaying; }
  bool Busy() const override { return busy; }
  bool IsWin() const override { return isWin; }
  // Records the hold for the tests and passes its opposite to the table's host, so the table
  // refuses clicks exactly while the wand holds input.
  void HoldInput(bool hold) override {
    held = hold;
    h_.clickable = !hold;
  }
  // Counts the calls and reports no win, so the wand's ending runs its ordinary course and a test
  // can see how often it asked.
  bool CheckGameWin() override {
    ++winChecks;
    return false;
  }
  bool CheckGamePoint() override { return false; }

  bool autoPlaying = false, busy = false, isWin = false, held = false;
  int winChecks = 0;

 private:
  Table& t_;
  StandaloneHost& h_;
};

// Puts a real table and a real wand together with a fake controller. Tests lay cards by short
// names, advance time with Run and compare piles as text.
class MagicWandTest : public GoalsFixture {
 public:
  void SetUp() override {
    GoalsFixture::SetUp();
    // Spreads the piles out so that no two share a place: sites at x = -0.5, -0.35, -0.2 and
    // -0.05, columns from -0.48 to 0.48 in a lower row. Card flights then have a real distance to
    // cover.
    for (int i = 0; i < 4; ++i) table.cardSiteList()[i]->SetParent({-0.5f + 0.15f * i, 0.8f, 0});
    table.cardDraw()->SetParent({0.35f, 0.8f, 0});
    table.cardDeck()->SetParent({0.5f, 0.8f, 0});
    for (int i = 0; i < 7; ++i) table.cardAnchorList()[i]->SetParent({-0.48f + 0.16f * i, 0.5f, 0});
    DataMagicWand::Instance()->Init();
    wand = std::make_unique<MagicWand>(wandHost);
    wand->playEffect = [this](engine::Vec3, bool turned) { effects.push_back(turned); };
    wand->showContent = [this](bool show) { content = show; };
    // The wand accepts use only once a game has started, and it must already exist to hear this
    // message.
    Messenger::Broadcast(EventDefine::START_GAME);
  }
  void TearDown() override {
    // The wand goes first, while the table, the fake host and the bus it works with are still
    // there.
    wand.reset();
    GoalsFixture::TearDown();
  }

  CardBase* C(const char* name) {
    CardName c = Parse(name);
    return table.Card(c.suit, c.rank);
  }
  // Lays cards from bottom to top, so the last name is the top card; a leading underscore means
  // face down. The side is set without animation before the card joins the pile, and the pile is
  // refreshed once at the end.
  void Put(CardSlot* pile, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      CardName c = Parse(n);
      CardBase* card = table.Card(c.suit, c.rank);
      card->Flip(c.up, false);
      pile->AddCards({card}, -1);
    }
    pile->SetRefresh();
  }
  // Every card not placed yet goes face down into the stock, in deck order.
  void RestToStock() {
    // Name writes the side a card shows now, so cards land face down only because unplaced ones
    // already are. A card turned up and then left without a pile would go in face up.
    for (CardBase* c : table.deck())
      if (!c->slot) Put(table.cardDeck(), {Name(c).c_str()});
  }
  // The inverse of Parse. Ranks count from 1 and suits from 0, so a face-down card of rank 5 and
  // suit 1 gives "_5H".
  static std::string Name(const CardBase* c) {
    const std::string ranks = "A23456789TJQK", suits = "DHSC";
    return std::string(c->flip() ? "" : "_") + ranks[c->rank - 1] + suits[c->suit];
  }
  // Lists a pile from bottom to top with single spaces, in the same notation Put accepts.
  static std::string Names(const CardSlot* pile) {
    std::string out;
    for (const CardBase* c : pile->cardStack) out += (out.empty() ? "" : " ") + Name(c);
    return out;
  }
  // All the piles' contents, for before/after comparisons.
  std::string Snapshot() const {
    std::string out;
    for (CardSlot* p : table.PlayPiles()) out += p->type + ": " + Names(p) + "\n";
    return out;
  }
  // Advances in steps of a sixtieth of a second. Updating the table also moves the wand's sequence
  // along, so this one clock drives both.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) table.Update(1.0f / 60);
  }
  // Reports the table's own reason on failure and lets the test go on, so later expectations are
  // still checked.
  bool Consistent() {
    std::string why;
    const bool ok = table.CheckConsistent(&why);
    EXPECT_TRUE(ok) << why;
    return ok;
  }
  CardAnchor* Col(int i) { return table.cardAnchorList()[i]; }
  CardSite* Site(int i) { return table.cardSiteList()[i]; }
  static int Count() { return DataMagicWand::Instance()->GetCount(); }

  // Declaration order matters: the table is built on host, wandHost on both, and the wand on
  // wandHost. Destruction runs the other way round.
  StandaloneHost host;
  Table table{host};
  FakeWandHost wandHost{table, host};
  std::unique_ptr<MagicWand> wand;
  std::vector<bool> effects;
  bool content = false;
};

TEST_F(MagicWandTest, UsableOnlyDuringAGameWithoutAutomaticPlayAndWithAWandLeft) {
  Put(Col(0), {"_AS"});
  RestToStock();
  struct Case {
    const char* what;
    std::function<void(MagicWandTest&)> set;
  };
  const Case refused[] = {
      {"automatic play", [](MagicWandTest& t) { t.wandHost.autoPlaying = true; }},
      {"a deal running", [](MagicWandTest& t) { t.wandHost.busy = true; }},
      {"a won game", [](MagicWandTest& t) { t.wandHost.isWin = true; }},
      {"after finish_game", [](MagicWandTest&) { Messenger::Broadcast(EventDefine::FINISH_GAME); }},
      {"no wand left",
       [](MagicWandTest&) {
         DataMagicWand::Instance()->UpdateCount(-DataMagicWand::Instance()->GetCount());
       }},
  };
  // Each case sets one obstacle, checks that the refusal costs nothing and holds no input, and
  // then undoes every kind of obstacle so that the next case meets only its own.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    c.set(*this);
    const int before = Count();
    EXPECT_FALSE(wand->UseItem());
    EXPECT_EQ(Count(), before);
    EXPECT_FALSE(wandHost.held);
    wandHost.autoPlaying = wandHost.busy = wandHost.isWin = false;
    Messenger::Broadcast(EventDefine::START_GAME);
    // Tops the count up to five again: after the case without wands this adds 5, after the others
    // 0.
    DataMagicWand::Instance()->UpdateCount(5 - Count());
  }
  // With all obstacles gone the same table accepts the wand, which shows that the refusals came
  // from the obstacles and not from the cards.
  EXPECT_TRUE(wand->UseItem());
  EXPECT_FALSE(wand->UseItem());  // one wand at a time
  EXPECT_EQ(Count(), 4);
}

TEST_F(MagicWandTest, FaceDownCardFromTheMiddleOfAColumnTurnsUpFliesAndUndoRestoresIt) {
  Put(Col(0), {"_AS", "_5H", "7D"});
  RestToStock();
  const std::string before = Snapshot();
  ASSERT_TRUE(wand->UseItem());
  EXPECT_EQ(effects, (std::vector<bool>{true}));  // the first column turns the effect
  EXPECT_TRUE(content);
  EXPECT_TRUE(wandHost.held);
  // The wand is paid for at the start, before any card moves; an interrupted run has to give it
  // back.
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(analytics.Count("sink:Wand:1:Game:Level"), 1);

  // The lift falls between 1.9 and 2.1 seconds: just before it the column is untouched, just after
  // it the ace is gone.
  Run(1.9f);
  EXPECT_EQ(Names(Col(0)), "_AS _5H 7D");
  Run(0.2f);  // the card has left its column and turned up; the column's top stays
  EXPECT_EQ(Names(Col(0)), "_5H 7D");
  EXPECT_TRUE(C("AS")->flip());
  // A lifted card is in no pile and has no recorded move yet, so undo has nothing to take back
  // during this stretch.
  EXPECT_EQ(table.history().Count(), 0);
  Run(0.4f);
  ASSERT_EQ(table.history().Count(), 1);
  const Move m = table.history().Get().back();
  // Piles are numbered across the table: sites from 0, waste 5, stock 6, columns from 7. The move
  // therefore reads as first column to first site.
  EXPECT_EQ(m.from, 7);
  EXPECT_EQ(m.to, 0);
  // The ace lay at the bottom of its column, and undo needs this position to put it back beneath
  // the 5H instead of on top.
  EXPECT_EQ(m.stackIndex, 0);
  // cardFlip keeps the side the card had before the wand turned it, here face down. flip is false
  // because the 7D on top was face up already and nothing had to be turned.
  EXPECT_FALSE(m.cardFlip);
  EXPECT_FALSE(m.flip);
  EXPECT_EQ(host.collected, 1);  // counted toward card-collecting missions
  Run(1.5f);
  EXPECT_EQ(Names(Site(0)), "AS");
  EXPECT_FALSE(wand->Playing());
  EXPECT_FALSE(wandHost.held);
  EXPECT_FALSE(content);
  EXPECT_TRUE(wand->IsEnabled());
  // The wand asks for a win once, at its end, after the card has arrived.
  EXPECT_EQ(wandHost.winChecks, 1);
  EXPECT_TRUE(Consistent());

  ASSERT_TRUE(table.UndoMove());
  Run(1.5f);
  // The comparison covers order and side of all cards, so the ace must be back at the bottom and
  // face down. The collected count drops to 0 as well.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(host.collected, 0);
  EXPECT_TRUE(Consistent());
}

TEST_F(MagicWandTest, EveryKindOfSourceIsRestoredByUndo) {
  struct Case {
    const char* what;
    std::function<void(MagicWandTest&)> lay;
    // Null for the stock case, where the remaining pile is long and is checked only through the
    // snapshot after undo.
    const char* pileAfter;  // the source pile after the wand
    int from;
    bool flip;
  };
  const Case cases[] = {
      {"face-down top of a column: the new top turns up in the same move",
       [](MagicWandTest& t) {
         t.Put(t.Col(2), {"_2C", "_AS"});
       },
       "2C", 9, true},
      {"face-up card under others in the waste",
       [](MagicWandTest& t) {
         t.Put(t.table.cardDraw(), {"AS", "9D", "3C"});
       },
       "9D 3C", 5, false},
      {"face-down card deep in the stock", [](MagicWandTest&) {}, nullptr, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The history is cleared along with the table, because the count of one further down must be
    // this case's move alone.
    table.ResetAll();
    table.history().Clear();
    c.lay(*this);
    RestToStock();
    const std::string before = Snapshot();
    // Taken before the wand runs, since the card's slot changes as soon as it is lifted.
    const CardSlot* source = C("AS")->slot;
    ASSERT_TRUE(wand->UseItem());
    Run(4);
    EXPECT_EQ(Names(Site(0)), "AS");
    if (c.pileAfter) {
      EXPECT_EQ(Names(source), c.pileAfter);
    }
    ASSERT_EQ(table.history().Count(), 1);
    EXPECT_EQ(table.history().Get().back().from, c.from);
    EXPECT_EQ(table.history().Get().back().flip, c.flip);
    EXPECT_TRUE(Consistent());
    ASSERT_TRUE(table.UndoMove());
    Run(1.5f);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Consistent());
  }
}

TEST_F(MagicWandTest, ChoosesAFaceDownColumnCardFirstThenStockOrWasteThenTheLowestRank) {
  struct Case {
    const char* what;
    std::function<void(MagicWandTest&)> lay;
    const char* chosen;
  };
  // In each layout several cards could go to a site at once, so the result depends on the order of
  // preference alone.
  const Case cases[] = {
      {"a face-down column card beats lower cards elsewhere",
       [](MagicWandTest& t) {
         // The sites wait for 2S, 4H, 2C and 2D. The twos lie face up in a column or in the waste,
         // yet the 4H wins because it is face down in a column.
         t.Put(t.Site(0), {"AS"});
         t.Put(t.Site(1), {"AH", "2H", "3H"});
         t.Put(t.Site(2), {"AC"});
         t.Put(t.Site(3), {"AD"});
         t.Put(t.Col(0), {"2C", "2D"});
         t.Put(t.Col(1), {"_4H", "KD"});
         t.Put(t.table.cardDraw(), {"2S"});
       },
       "4H"},
      {"the waste beats lower face-up column cards",
       [](MagicWandTest& t) {
         // The sites wait for 3S, 4H, 2C and 2D. No wanted card is face down in a column, so the
         // 4H in the waste goes before the lower cards lying face up.
         t.Put(t.Site(0), {"AS", "2S"});
         t.Put(t.Site(1), {"AH", "2H", "3H"});
         t.Put(t.Site(2), {"AC"});
         t.Put(t.Site(3), {"AD"});
         t.Put(t.Col(0), {"_KC", "2D"});
         t.Put(t.Col(1), {"3S"});
         t.Put(t.Col(2), {"2C"});
         t.Put(t.table.cardDraw(), {"4H"});
       },
       "4H"},
      {"otherwise the lowest rank",
       [](MagicWandTest& t) {
         // The sites wait for 5S, 2H, 2C and 2D, all of them face up in columns. The 5S loses on
         // rank, and among the three twos the 2H is expected.
         t.Put(t.Site(0), {"AS", "2S", "3S", "4S"});
         t.Put(t.Site(1), {"AH"});
         t.Put(t.Site(2), {"AC"});
         t.Put(t.Site(3), {"AD"});
         t.Put(t.Col(0), {"5S"});
         t.Put(t.Col(1), {"2C"});
         t.Put(t.Col(2), {"2H"});
         // Cutting the first character drops the underscore, so the rest is laid face up in the
         // last column. This leaves nothing for the stock, which would otherwise take precedence.
         for (CardBase* c : t.table.deck())
           if (!c->slot) t.Put(t.Col(6), {Name(c).substr(1).c_str()});
       },
       "2H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.ResetAll();
    c.lay(*this);
    RestToStock();
    ASSERT_TRUE(wand->UseItem());
    Run(4);
    EXPECT_NE(C(c.chosen)->slot, nullptr);
    // Pile numbers 0 to 3 are the sites, so this proves that the chosen card was brought up,
    // whichever site took it.
    EXPECT_LE(C(c.chosen)->slot->anchorIndex, 3) << Snapshot();
    EXPECT_TRUE(Consistent());
  }
}

TEST_F(MagicWandTest, NothingToBringSpendsNoWand) {
  // With all 52 cards on the sites no next card exists. The wand has to find that out before it
  // spends anything or holds input.
  for (int s = 0; s < 4; ++s)
    for (int r = 1; r <= 13; ++r) Site(s)->AddCards({table.Card(s, r)}, -1);
  for (CardBase* c : table.deck()) c->Flip(true, false);
  EXPECT_FALSE(wand->UseItem());
  EXPECT_EQ(Count(), 5);
  EXPECT_TRUE(wand->IsEnabled());
}

TEST_F(MagicWandTest, ANewDealDuringTheWandPutsTheLiftedCardBackAndGivesTheWandBack) {
  Put(Col(0), {"_AS", "_5H", "7D"});
  RestToStock();
  const std::string before = Snapshot();
  ASSERT_TRUE(wand->UseItem());
  Run(2.1f);  // lifted and turned up, not yet flying
  ASSERT_EQ(Names(Col(0)), "_5H 7D");
  // The message alone must end the wand: the checks that follow come before any further time has
  // passed. The snapshot match means the ace is back at the bottom and face down again.
  Messenger::Broadcast(EventDefine::DEAL_INFO, 0);
  EXPECT_FALSE(wand->Playing());
  EXPECT_FALSE(wandHost.held);
  EXPECT_FALSE(content);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Count(), 5);
  Run(3);  // no step of the old sequence runs any more
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(table.history().Count(), 0);
  EXPECT_TRUE(Consistent());
}

// Unlike a new deal announced on the bus, nothing tells the wand here. It has to notice at its
// next step that the table is no longer the one it was working on.
TEST_F(MagicWandTest, ATableReplacedUnderTheWandIsLeftAsTheReplacementLaidIt) {
  Put(Col(0), {"_AS", "_5H", "7D"});
  RestToStock();
  ASSERT_TRUE(wand->UseItem());
  Run(2.1f);
  // A restart: the controller is busy and lays the deal anew before the wand's next step.
  wandHost.busy = true;
  table.ResetAll();
  Put(Col(3), {"_AS", "KH"});
  RestToStock();
  // The replacement has the same ace face down in another column. Putting the lifted card back, or
  // carrying on with the flight, would change this text.
  const std::string relaid = Snapshot();
  Run(1);
  EXPECT_FALSE(wand->Playing());
  EXPECT_EQ(Snapshot(), relaid);
  // The move was never recorded, so the wand spent at the start is given back.
  EXPECT_EQ(Count(), 5);
  EXPECT_TRUE(Consistent());
}

TEST_F(MagicWandTest, AWandDestroyedDuringItsFlightIsNeverCalledBack) {
  Put(Col(0), {"_AS"});
  RestToStock();
  ASSERT_TRUE(wand->UseItem());
  Run(2.5f);  // flying
  // By 2.5 seconds the move is already in the table's hands, so the ace still reaches its site.
  // Only the steps that would call into the wand must fall away.
  wand.reset();
  Run(4);
  EXPECT_EQ(Names(Site(0)), "AS");
  EXPECT_TRUE(Consistent());
}

TEST_F(MagicWandTest, TheGameEndingDuringTheWandEndsItAndDisablesTheWand) {
  Put(Col(0), {"_AS"});
  RestToStock();
  ASSERT_TRUE(wand->UseItem());
  // Half a second in, the effect is playing but the ace has not left its column, so there is no
  // card to put back.
  Run(0.5f);
  Messenger::Broadcast(EventDefine::FINISH_GAME);
  EXPECT_FALSE(wand->Playing());
  EXPECT_FALSE(wand->IsEnabled());
  EXPECT_FALSE(wandHost.held);
  Run(3);
  EXPECT_EQ(Names(Col(0)), "_AS");
  EXPECT_TRUE(Consistent());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Stands for the ad side: it keeps the callback instead of running it, so a test decides when, and
// how often, the video ends. An empty pending means that no video was asked for.
class FakeVideo : public RewardedVideo {
 public:
  bool IsVideoReady() override { return ready; }
  void ShowRewardedVideo(std::function<void()> cb) override { pending = std::move(cb); }
  bool ready = true;
  std::function<void()> pending;
};

class MagicWandUiTest : public MagicWandTest {
 public:
  void SetUp() override {
    MagicWandTest::SetUp();
    // The placeholder takes the number of fetches left, so ten of them read "10 times left today".
    core::CommonUtils::SetLocalizationLookup([](const std::string& key) {
      return key == "times left today" ? std::string("{0} times left today") : std::string();
    });
    fetch.showAlert = [this](const std::string& text) { alerts.push_back(text); };
    fetch.showReward = [this] { ++rewards; };
    fetch.close = [this] { ++closes; };
    Messenger::AddListener(MissionDefine::VideoAds, [this] { ++videoEvents; });
  }
  void TearDown() override {
    // The video is a local object of the test body and is gone by now, so the installed pointer is
    // withdrawn before the next test.
    RewardedVideo::Install(nullptr);
    core::CommonUtils::SetLocalizationLookup(nullptr);
    MagicWandTest::TearDown();
  }
  FetchMagicWandLogic fetch;
  std::vector<std::string> alerts;
  int rewards = 0, closes = 0, videoEvents = 0;
};

TEST_F(MagicWandUiTest, WithoutAnAdSdkTheFetchShowsNotReadyAndGrantsNothing) {
  EXPECT_EQ(fetch.BeforeShow().timesText, "10 times left today");
  fetch.OnWatchClick();
  EXPECT_EQ(alerts, (std::vector<std::string>{"Video isn't ready yet.\nPlease try again later."}));
  // The dialog closes although nothing was granted, and neither the wands nor the fetches left
  // change.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(DataMagicWand::Instance()->GetTimes(), 10);
  EXPECT_EQ(analytics.Count("VideoNotLoaded"), 1);
}

TEST_F(MagicWandUiTest, AWatchedVideoGrantsOneWandOnceAndTheLimitStopsTheTenth) {
  FakeVideo video;
  RewardedVideo::Install(&video);
  fetch.OnWatchClick();
  ASSERT_TRUE(video.pending);
  EXPECT_EQ(Count(), 5);  // nothing before the video ends
  // A copy, so that the same callback can be run twice. The second run must change nothing: one
  // wand, one reward, one event.
  auto finish = video.pending;
  finish();
  finish();  // reported twice by the ad side
  EXPECT_EQ(Count(), 6);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(videoEvents, 1);
  EXPECT_EQ(DataStatistics::Instance()->dataSave.fetchMagicWandTimesToday, 1);
  // Nine more make ten in all, and 5 + 10 gives 15 wands. The tenth is still granted; it is the
  // click after it that is refused.
  for (int i = 0; i < 9; ++i) {
    fetch.OnWatchClick();
    video.pending();
  }
  EXPECT_EQ(Count(), 15);
  const FetchMagicWandLogic::View v = fetch.UpdateView();
  EXPECT_FALSE(v.watchEnabled);
  EXPECT_EQ(v.timesText, "Get more tomorrow");
  // The last granted video left its callback here. Emptying it first makes a refused click
  // visible, as pending then stays empty.
  video.pending = nullptr;
  fetch.OnWatchClick();
  EXPECT_FALSE(video.pending);
}

TEST_F(MagicWandUiTest, ButtonShowsPlusWithoutWandsAndThenOpensTheFetchDialog) {
  MagicWandButtonLogic button;
  Put(Col(0), {"_AS"});
  RestToStock();
  button.UpdateCount(0, 0);
  EXPECT_EQ(button.countText, "5");
  DataMagicWand::Instance()->UpdateCount(-4);
  // The button is told of each change by hand, with the difference and the time; the number it
  // shows comes from the stored count.
  button.UpdateCount(-4, 1);
  EXPECT_EQ(MagicWandButtonLogic::OnClick(*wand), MagicWandButtonLogic::Click::used);
  button.UpdateCount(-1, 2);
  EXPECT_EQ(button.countText, "+");
  // Lets the wand finish, so the next click meets an idle wand with none left and leads to the
  // fetch dialog.
  Run(5);
  EXPECT_EQ(MagicWandButtonLogic::OnClick(*wand), MagicWandButtonLogic::Click::fetchDialog);
  button.UpdateCount(1, 3);  // a gain waits for the number effect
  EXPECT_EQ(button.countText, "+");
  // The gain was reported at time 3, and its effect falls due ten later: not at 12.9 but at 13. At
  // 22, nine after that, there is nothing to play.
  EXPECT_EQ(button.Tick(12.9), "");
  EXPECT_EQ(button.Tick(13), "animAdd");
  EXPECT_EQ(button.Tick(22), "");
}

}  // namespace
}  // namespace game::testing
