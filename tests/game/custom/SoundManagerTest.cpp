// Sound effects: the setting gates every sound, and the pool grows only while all its
// sources are busy.
#include "engine/audio/Audio.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SoundManager.h"
#include "tests/game/custom/CustomTestSupport.h"

namespace game {
namespace {

class SoundManagerTest : public testing::CustomTest {
 protected:
  void SetUp() override {
    CustomTest::SetUp();
    audio_ = engine::CreateSilentAudioSystem([this] { return now_; });
    engine::AudioSystem::Install(audio_.get());
  }
  void TearDown() override {
    engine::AudioSystem::Install(nullptr);
    CustomTest::TearDown();
  }
  SoundManager& Sound() { return *SoundManager::Instance(); }

  double now_ = 100;
  std::unique_ptr<engine::AudioSystem> audio_;
};

TEST_F(SoundManagerTest, SoundOffPlaysNothingAndLoadsNothing) {
  GameSetting::Instance()->sound = 0;
  Sound().PlaySound("place_card-wav");
  Sound().PlaySound("undo");
  EXPECT_EQ(Sound().SourceCount(), 0u);
  EXPECT_EQ(audio_->SourceCount(), 0u);

  // Switching it back on takes effect at the next sound.
  GameSetting::Instance()->sound = 1;
  Sound().PlaySound("undo");
  EXPECT_EQ(Sound().SourceCount(), 1u);
}

TEST_F(SoundManagerTest, BusySourcesMakeThePoolGrowAndIdleOnesAreReused) {
  Sound().PlaySound("place_card-wav");
  Sound().PlaySound("draw_card3-wav");
  EXPECT_EQ(Sound().SourceCount(), 2u) << "two sounds in the same frame use two sources";
  Sound().PlaySound("card_error-wav");
  EXPECT_EQ(Sound().SourceCount(), 3u) << "a third while both play adds a third source";

  now_ += 30;  // every clip has ended
  Sound().PlaySound("victory-wav");
  Sound().PlaySound("undo");
  EXPECT_EQ(Sound().SourceCount(), 3u);
}

TEST_F(SoundManagerTest, EveryNameTheGamePlaysHasItsFile) {
  // No time passes, so each sound that loads takes a source of its own.
  std::size_t expected = 0;
  for (const char* name :
       {"place_card-wav", "card_error-wav", "draw_card1-wav", "draw_card3-wav", "cardbacksite-wav",
        "new_deal-wav", "victory-wav", "main_menu_slide_in-wav", "main_menu_slide_out-wav", "undo"}) {
    Sound().PlaySound(name);
    EXPECT_EQ(Sound().SourceCount(), ++expected) << name;
  }
}

TEST_F(SoundManagerTest, AMissingSoundPlaysNothing) {
  Sound().PlaySound("no_such_sound");
  Sound().PlaySound("no_such_sound");
  EXPECT_EQ(Sound().SourceCount(), 0u);
}

TEST_F(SoundManagerTest, ANewAudioSystemStartsAFreshPool) {
  Sound().PlaySound("undo");
  auto other = engine::CreateSilentAudioSystem([this] { return now_; });
  engine::AudioSystem::Install(other.get());
  Sound().PlaySound("undo");
  EXPECT_EQ(other->SourceCount(), 1u);
  EXPECT_EQ(Sound().SourceCount(), 1u);
  engine::AudioSystem::Install(audio_.get());
}

}  // namespace
}  // namespace game
