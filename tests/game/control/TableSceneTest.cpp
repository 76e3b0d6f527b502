// The table as a player meets it on the engine: pointer events on the rendered cards.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/TableScene.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SpriteCache.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MagicWand.h"
#include "game/table/CardPiles.h"

namespace game::testing {
namespace {

// An audio system that counts the clips played on its sources.
class CountingAudio : public engine::AudioSystem {
 public:
  const char* Name() const override { return "counting"; }
  // Hands the request to the engine's silent system, so the game gets whatever clip it would get
  // there. What is counted is decided later, in PlayOneShot.
  std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path) override {
    return silent_->LoadClip(path);
  }
  // Each source is held through a unique_ptr, so the reference handed out stays good when more
  // sources are added.
  engine::AudioSource& CreateSource() override {
    sources_.push_back(std::make_unique<Source>(plays));
    return *sources_.back();
  }
  std::size_t SourceCount() const override { return sources_.size(); }
  // Muting is ignored and Muted() answers false, so a zero count means that the game itself held
  // back the sound, not that the audio system swallowed it.
  void SetMuted(bool) override {}
  bool Muted() const override { return false; }
  void StopAll() override {}

  // One total for all sources: each Source keeps a reference to it, so a source must not be used
  // after this object is gone.
  int plays = 0;

 private:
  class Source : public engine::AudioSource {
   public:
    explicit Source(int& plays) : plays_(plays) {}
    // A play with a null clip adds nothing, so the count stands for clips that could be heard.
    void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float) override {
      if (clip) ++plays_;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    void SetVolume(float) override {}
    float Volume() const override { return 1; }

   private:
    int& plays_;
  };
  std::unique_ptr<engine::AudioSystem> silent_ = engine::CreateSilentAudioSystem();
};

// The size of a drawn quad's bounding box.
engine::Vec2 Extent(const engine::Quad& q) {
  // The box starts on the first corner rather than at zero, so a quad that lies wholly away from
  // the origin is measured correctly. A quad turned by 45 degrees counts with its wider,
  // axis-aligned box.
  float x0 = q.p[0].x, x1 = q.p[0].x, y0 = q.p[0].y, y1 = q.p[0].y;
  for (const engine::Vec2& p : q.p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x1 - x0, y1 - y0};
}

// Gives each test a freshly dealt game in a portrait window. The tests act through the host's
// pointer and keys, let frames run, and then read the table's model to see what came of it.
class TableSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    host = std::make_unique<engine::TestHost>();
    // The store is replaced before the scene loads, so no earlier save can be resumed and the
    // table has to deal a new game.
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    core::ResetSingletonsForTesting();
    // The scenes must be registered before LoadScene can ask for "Main" by name.
    RegisterTableScenes();
    engine::SceneManager::Get().LoadScene("Main");
    host->RunSeconds(4);  // 1.2 s to the deal, then the deal animation
    table = engine::SceneManager::Get().FindObjectOfType<TableBehaviour>();
    // A fatal failure here keeps the test body from running, so the tests can use the table
    // pointer without checking it.
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->control().currentRound) << "dealt 1.2 s after the first frame";
  }
  // The host goes first, while the singletons still exist, and only then are they dropped for the
  // next test.
  void TearDown() override {
    host.reset();
    core::ResetSingletonsForTesting();
  }

  engine::Vec2 ScreenOf(engine::Vec3 world) { return host->ScreenOfWorld(world); }
  // Taps and then runs 20 frames, so the move has been carried out before the caller looks at the
  // piles or taps again.
  void Click(engine::Vec2 at) {
    host->Tap(at);
    host->Frame(20);
  }
  Table& T() { return table->control().table(); }

  std::unique_ptr<engine::TestHost> host;
  TableBehaviour* table = nullptr;
};

// All clicks go to the one screen point worked out at the start. The stock's place must therefore
// answer both while cards lie on it and once it is empty.
TEST_F(TableSceneTest, ClickingTheStockDrawsAndClickingItsEmptyPlaceRecycles) {
  CardDeck* stock = T().cardDeck();
  engine::Vec2 at = ScreenOf(stock->GetPosition());
  Click(at);
  EXPECT_EQ(T().cardDraw()->Count(), 1);
  while (stock->Count() > 0) Click(at);
  // The seven columns take 1 + 2 + ... + 7 = 28 of the 52 cards, which leaves 24 for the stock.
  // With one card drawn per click, all 24 end in the waste.
  EXPECT_EQ(T().cardDraw()->Count(), 24);
  Click(at);
  EXPECT_EQ(stock->Count(), 24);
  EXPECT_EQ(T().cardDraw()->Count(), 0);
}

// What the deal puts in the first column varies, so both outcomes are accepted: the card is
// refused and returns, or a pile takes it and exactly one move is recorded.
TEST_F(TableSceneTest, DraggingACardToAPileThatRefusesItGlidesItBack) {
  CardAnchor* first = T().cardAnchorList()[0];
  CardBase* card = first->GetTopCard();
  engine::Vec3 home = card->GetPosition();
  // Drag the first column's card to the empty middle of the table: no pile takes it
  // unless a column accepts it, and then it lands there.
  engine::Vec2 from = ScreenOf(home);
  engine::Vec2 to = from + engine::Vec2{200, 600};
  host->PointerDown(from);
  host->Frame();
  // Ten steps of 20 by 60 pixels with a frame after each, so the table sees a moving drag and not
  // a single jump to the end.
  for (int i = 1; i <= 10; ++i) {
    host->PointerMove(from + (to - from) * (i / 10.0f));
    host->Frame();
  }
  // Checked while the pointer is still down; after the release the card may be home again.
  EXPECT_NE(card->GetPosition(), home) << "the card follows the pointer";
  host->PointerUp(to);
  host->Frame(30);
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
  // Back in its column, the card must lie within 0.001 world units of its start, as the squared
  // distance stays under 1e-6.
  if (card->slot == first) {
    EXPECT_LT((card->GetPosition() - home).SqrMagnitude(), 1e-6);
  } else {
    EXPECT_EQ(T().history().Count(), 1);
  }
}

TEST_F(TableSceneTest, TappingAFaceUpCardMovesItOrShakesIt) {
  int moves = T().history().Count();
  CardBase* card = T().cardAnchorList()[6]->GetTopCard();
  CardSlot* target = nullptr;
  // The rules are asked before the tap, because afterwards the card may already lie elsewhere.
  // SmartMove also fills in target, the pile the tap should choose.
  bool legal = T().rules().SmartMove({card}, card->slot, target);
  Click(ScreenOf(card->GetPosition()));
  // A shake is not a move, so without a legal target the history must keep its length.
  EXPECT_EQ(T().history().Count(), moves + (legal ? 1 : 0));
  if (legal) {
    EXPECT_EQ(card->slot, target);
  }
}

// One draw is taken back by the keyboard shortcut: the waste empties and the stock is back at the
// full 24 cards of a fresh deal.
TEST_F(TableSceneTest, CtrlZUndoesTheLastMove) {
  CardDeck* stock = T().cardDeck();
  Click(ScreenOf(stock->GetPosition()));
  ASSERT_EQ(T().cardDraw()->Count(), 1);
  engine::KeyModifiers ctrl;
  ctrl.ctrl = true;
  host->PressKey(engine::Key::Z, ctrl);
  host->Frame(20);
  EXPECT_EQ(T().cardDraw()->Count(), 0);
  EXPECT_EQ(stock->Count(), 24);
}

TEST_F(TableSceneTest, HShowsAHintAndF2DealsANewGame) {
  GameControl& gc = table->control();
  host->PressKey(engine::Key::H);
  host->Frame();
  EXPECT_TRUE(gc.uiHint.IsShowing());
  // A glide ends after about 1.5 s; a shine over the stock (no move found) after 7 s.
  EXPECT_TRUE(host->RunUntil([&] { return !gc.uiHint.IsShowing(); }, 60 * 9))
      << "a button hint ends by itself";
  host->PressKey(engine::Key::F2);
  host->Frame();
  // Read one frame after the key, while the deal is still under way. The wait below allows 600
  // frames for it to finish before the piles are checked.
  EXPECT_TRUE(gc.Busy()) << "the new deal runs";
  EXPECT_TRUE(host->RunUntil([&] { return !gc.Busy(); }, 600));
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
}

TEST_F(TableSceneTest, QuitEventSavesTheGame) {
  Click(ScreenOf(T().cardDeck()->GetPosition()));
  // No frame runs between the broadcast and the check, so the save has to happen inside the
  // broadcast itself.
  Messenger::Broadcast("quit_game");
  EXPECT_EQ(core::LoadText("SaveHistory_CardDraw"), T().cardDraw()->ToJsonString());
}

// Builds a position that is certain to be winnable, waits for the offer to appear, and presses it
// as a player would.
TEST_F(TableSceneTest, AutoCompleteOfferButtonPlaysTheGameOut) {
  GameControl& gc = table->control();
  // Every card face up: kings and queens in four columns, the rest in the stock.
  T().ResetAll();
  std::vector<CardBase*> stock;
  // Jacks down to aces make 11 x 4 = 44 cards. With the eight kings and queens below, all 52 are
  // on the table, which a win needs.
  for (int r = 11; r >= 1; --r)
    for (int s = 0; s < 4; ++s) stock.push_back(T().Card(s, r));
  T().cardDeck()->AddCards(stock, -1);
  T().cardDeck()->SetRefresh();
  for (int s = 0; s < 4; ++s) {
    CardBase* k = T().Card(s, 13);
    // The suit two places on has the other colour: with king suit 0, diamonds, the queen is of
    // suit 2, a black one. Each column thus holds a properly alternating run.
    CardBase* q = T().Card((s + 2) % 4, 12);
    // Turned without the show clip, so no flip animation is running when the game is judged.
    k->Flip(true, false);
    q->Flip(true, false);
    T().cardAnchorList()[s]->AddCards({k, q}, -1);
    T().cardAnchorList()[s]->SetRefresh();
  }
  host->Frame(2);
  // The check has to succeed before the offer node is looked for; the two frames after it let the
  // offer come up.
  ASSERT_TRUE(gc.CheckGamePoint());
  host->Frame(2);
  engine::Node* offer = engine::SceneManager::Get().FindNode("GameTable/UIAutoComplete");
  ASSERT_NE(offer, nullptr);
  Click(ScreenOf(offer->Position()));
  // The click already runs 20 frames, so play may be under way or even over by now; either is
  // accepted.
  EXPECT_TRUE(gc.autoPlaying || gc.isWin);
  EXPECT_TRUE(host->RunUntil([&] { return gc.isWin; }, 3000));
  EXPECT_TRUE(gc.isWin);
}

// The window starts taller than wide, orientation 0. Making it wider than tall gives 1, and going
// back must restore 0.
TEST_F(TableSceneTest, ResizingAcrossTheSquareTurnsTheTable) {
  GameControl& gc = table->control();
  EXPECT_EQ(gc.currentOrientation, 0);
  host->Resize({1280, 720});
  host->Frame(2);
  EXPECT_EQ(gc.currentOrientation, 1);
  // Landscape, right hand: the stock on the right, the foundations on the left.
  EXPECT_GT(T().cardDeck()->GetPosition().x, 0);
  EXPECT_LT(T().cardSiteList()[0]->GetPosition().x, 0);
  for (CardAnchor* a : T().cardAnchorList()) {
    // Empty columns have no front card and are skipped. In the others the lowest card must sit
    // exactly on the column's new place, which shows that the cards moved along with their piles.
    if (a->Count()) {
      EXPECT_EQ(a->cardStack.front()->GetPosition(), a->GetPosition());
    }
  }
  host->Resize({720, 1280});
  host->Frame(2);
  EXPECT_EQ(gc.currentOrientation, 0);
}

TEST_F(TableSceneTest, PauseSavesAndTheNextStartResumesTheSameGame) {
  Click(ScreenOf(T().cardDeck()->GetPosition()));
  host->Pause();
  host->Frame();
  std::string waste = core::LoadText("SaveHistory_CardDraw");
  EXPECT_EQ(waste, T().cardDraw()->ToJsonString());
  // A new run on the same store.
  engine::SceneManager::Get().LoadScene("Main");
  // Five frames are far less than the 1.2 s before a deal, so the waste compared below can only
  // have come from the save.
  host->Frame(5);
  // Loading the scene built a new table, so the pointer from SetUp has to be fetched again.
  table = engine::SceneManager::Get().FindObjectOfType<TableBehaviour>();
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->control().gameInit);
  EXPECT_EQ(T().cardDraw()->ToJsonString(), waste);
}

TEST_F(TableSceneTest, SoundOffPlaysNothingAndSoundOnPlaysTheTableSounds) {
  // Lives on the test's stack, so it is uninstalled at the end before it goes out of scope.
  CountingAudio audio;
  engine::AudioSystem::Install(&audio);
  engine::Vec2 stock = ScreenOf(T().cardDeck()->GetPosition());
  GameSetting::Instance()->sound = 0;
  host->Frame(31);  // the table reads the settings every 30 frames
  for (int i = 0; i < 3; ++i) Click(stock);
  host->PressKey(engine::Key::Z, {true, false, false});
  host->Frame(20);
  EXPECT_EQ(audio.plays, 0) << "draws and undos are silent with sound off";

  GameSetting::Instance()->sound = 1;
  host->Frame(31);
  // The same click as before now counts, which shows that the zero above was due to the setting
  // and not to a counter that hears nothing.
  Click(stock);
  EXPECT_GT(audio.plays, 0) << "the draw sound plays with sound on";
  engine::AudioSystem::Install(nullptr);
}

TEST_F(TableSceneTest, ThemeChangedReskinsTheCardsAndTheBackdrop) {
  SpriteCache& cache = *SpriteCache::Instance();
  ASSERT_EQ(table->skin().back, cache.GetSprite("Card-Back-BG-01")) << "the default pick";
  ASSERT_NE(engine::SceneManager::Get().FindNode("Backdrop/BG01"), nullptr);

  // As choosing a theme leaves it: four colours, no court pictures, its back, BG02.
  GameSetting::Instance()->themeId = 2;
  GameSetting::Instance()->cardback = "fourcolor_back";
  // Changing the settings alone is not what is tested here: the broadcast tells the table to
  // rebuild its skin from them.
  Messenger::Broadcast("theme_changed");
  host->Frame(2);
  EXPECT_EQ(table->skin().back, cache.GetSprite("fourcolor_back"));
  EXPECT_EQ(table->skin().FaceOf(1, 13).large, cache.GetSprite("fourcolor_hearts"))
      << "a theme without court pictures shows the large suit image on a king";
  EXPECT_EQ(table->skin().FaceOf(0, 5).rank, cache.GetSprite("fourcolor_red_05"));
  EXPECT_NE(engine::SceneManager::Get().FindNode("Backdrop/BG02"), nullptr);
  // The old backdrop must be gone, not merely covered by the new one.
  EXPECT_EQ(engine::SceneManager::Get().FindNode("Backdrop/BG01"), nullptr);
}

// Loads the table scene from inside a frame, as the loading screen does: the new scene
// is built at the frame's end and drawn before any of its behaviours has run.
class LoadsTheTable : public engine::Behaviour {
 protected:
  void Update() override { engine::SceneManager::Get().LoadScene("Main"); }
};

// Looks at three frames, starting with the one in which the load is asked for. A card or picture
// drawn before its behaviour has set its size would show up as an oversized quad.
TEST_F(TableSceneTest, AFirstFrameDrawsNothingLargerThanTheScreenCovers) {
  engine::SceneManager::Get().ActiveScene().CreateNode("Loader")->AddComponent<LoadsTheTable>();
  float largest = 0;
  for (int frame = 0; frame < 3; ++frame) {
    host->Frame();
    for (const auto& draw : host->Renderer().Draws()) {
      engine::Vec2 e = Extent(draw.target);
      largest = std::max({largest, e.x, e.y});
    }
  }
  // Without this the size check could pass simply because the new scene never came up.
  ASSERT_NE(engine::SceneManager::Get().FindObjectOfType<TableBehaviour>(), nullptr);
  // The backdrop covers the 720 x 1280 screen as a 1280-pixel square.
  EXPECT_LE(largest, 1281.0f);
}

TEST_F(TableSceneTest, ACardLandingOnAFoundationShowsItsSuitsArrivalEffect) {
  CardSite* site = T().cardSiteList()[0];
  // The argument is the suit, and 1 is hearts, as the effect's node name shows.
  site->PlayOnSiteAnimation(1);
  host->Frame();
  engine::Node* fx =
      engine::SceneManager::Get().FindNode("GameTable/" + site->type + "_Effects/OnSite_hearts");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->ActiveSelf());
  host->RunSeconds(1);
  // The node is still there and only inactive, so the pointer found above can be read again.
  EXPECT_FALSE(fx->ActiveSelf()) << "hidden once its 0.8 s are over";
}

TEST_F(TableSceneTest, CardsPlayTheirShowAndShakeClips) {
  CardBase* card = T().cardAnchorList()[6]->GetTopCard();
  engine::Node* n = table->NodeOf(card);
  ASSERT_NE(n, nullptr);
  const float unit = T().unit;

  // Turned face down at once, without a clip, so the animated flip that follows has a real change
  // to show.
  card->Flip(false, false);
  card->Flip(true, true);
  host->Frame();
  EXPECT_LT(n->LocalScale().x, 0.5f * unit) << "the face starts edge-on";
  host->RunSeconds(0.5);
  // At rest a card's node is scaled by the table's unit in both directions, so the clip must end
  // on exactly that value and leave no squeeze behind.
  EXPECT_FLOAT_EQ(n->LocalScale().x, unit);
  EXPECT_FLOAT_EQ(n->LocalScale().y, unit);

  card->ShakeCard();
  host->Frame(3);
  EXPECT_NE(n->LocalRotation(), 0.0f) << "the card wobbles";
  host->RunSeconds(0.5);
  // Compared with exactly zero: a small leftover angle would leave the card lying askew.
  EXPECT_EQ(n->LocalRotation(), 0.0f);
  EXPECT_EQ(card->state, CardBase::State::ide);
}

TEST_F(TableSceneTest, ANewGameEndsAWandThatIsStillPlaying) {
  DataMagicWand::Instance()->UpdateCount(1);
  // Read after one wand is added and before it is used, so an equal count at the end means that
  // the use was refunded.
  const int wands = DataMagicWand::Instance()->GetCount();
  MagicWand& wand = *table->wand();
  ASSERT_TRUE(wand.UseItem());
  ASSERT_TRUE(wand.Playing());
  host->Frame();
  ASSERT_TRUE(table->control().StartNewGame("menu", false));
  EXPECT_FALSE(wand.Playing());
  EXPECT_EQ(DataMagicWand::Instance()->GetCount(), wands) << "the unfinished use is given back";
  EXPECT_TRUE(host->RunUntil([&] { return !table->control().Busy(); }, 600));
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
}

}  // namespace
}  // namespace game::testing
