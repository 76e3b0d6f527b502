// The magic wand on the game's table controller: input and undo are held while it
// plays, its move is undone through the controller, and a restart during the wand
// leaves a sound table.
#include "engine/store/KeyValueStore.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/GameControlWandHost.h"
#include "tests/game/control/ControlFixture.h"

namespace game::testing {
namespace {

class MagicWandControlTest : public ControlTest {
 public:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    ControlTest::SetUp();
    DataMagicWand::Instance()->Init();
    host = std::make_unique<GameControlWandHost>(*control);
    wand = std::make_unique<MagicWand>(*host);
    StartFirstGame();
    wand->OnStartGame();  // the scene forwards the controller's "start_game" to the bus
  }
  void TearDown() override {
    wand.reset();
    host.reset();
    control.reset();
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
  }
  bool Consistent() {
    std::string why;
    const bool ok = T().CheckConsistent(&why);
    EXPECT_TRUE(ok) << why;
    return ok;
  }

  std::unique_ptr<GameControlWandHost> host;
  std::unique_ptr<MagicWand> wand;
};

TEST_F(MagicWandControlTest, InputAndUndoAreHeldWhileTheWandPlaysAndItsMoveUndoes) {
  const std::string before = TableText();
  ASSERT_TRUE(control->Clickable());
  ASSERT_TRUE(wand->UseItem());
  EXPECT_FALSE(control->Clickable());
  Seconds(2.2f);
  control->UndoMove();  // refused: nothing recorded yet, and input is held
  EXPECT_TRUE(wand->Playing());
  Seconds(3);
  EXPECT_FALSE(wand->Playing());
  EXPECT_TRUE(control->Clickable());
  ASSERT_EQ(T().history().Count(), 1);
  EXPECT_LE(T().history().Get().back().to, 3);
  EXPECT_TRUE(Consistent());
  control->UndoMove();
  Settle();
  EXPECT_EQ(TableText(), before);
  EXPECT_TRUE(Consistent());
}

TEST_F(MagicWandControlTest, AutoCompleteAndBusyTablesRefuseTheWand) {
  control->autoPlaying = true;
  EXPECT_FALSE(wand->UseItem());
  control->autoPlaying = false;
  ASSERT_TRUE(control->StartRandomGame());
  EXPECT_FALSE(wand->UseItem());  // dealing
  Settle();
  EXPECT_TRUE(wand->IsEnabled());
  EXPECT_EQ(DataMagicWand::Instance()->GetCount(), 5);
}

TEST_F(MagicWandControlTest, RestartDuringTheWandLeavesTheDealAsFirstLaidOut) {
  ASSERT_TRUE(wand->UseItem());
  Seconds(2.1f);  // the card is lifted
  ASSERT_TRUE(control->RestartGame());
  Settle();
  EXPECT_FALSE(wand->Playing());
  EXPECT_FALSE(control->autoPlaying);
  EXPECT_TRUE(control->Clickable());
  EXPECT_EQ(T().history().Count(), 0);
  EXPECT_TRUE(Consistent());
  EXPECT_EQ(DataMagicWand::Instance()->GetCount(), 5);  // the move never happened
  EXPECT_TRUE(wand->IsEnabled());
}

}  // namespace
}  // namespace game::testing
