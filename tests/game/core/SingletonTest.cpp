/*
 * Checks how Singleton finds, creates and loses its one instance. Instance() uses an object
 * already in a scene or creates a persistent one, and after that object's destruction it answers
 * null. The fixture collects the log lines, with a letter for the level in front, so the tests can
 * tell from the whole text which path was taken. Scenes and singletons outlive a single test, so
 * both are reset before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/Singleton.h"

class SingletonProbe : public Singleton<SingletonProbe> {};

namespace TesvoSDK {
class AdSdkProbe : public Singleton<AdSdkProbe> {};
}  // namespace TesvoSDK

namespace {

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    // Set after the resets, so that lines holds only what the test itself causes.
    engine::log::SetObserver([this](engine::LogLevel level, std::string_view line) {
      lines.push_back(std::string(level == engine::LogLevel::Debug     ? "D "
                                  : level == engine::LogLevel::Info    ? "I "
                                  : level == engine::LogLevel::Warning ? "W "
                                                                       : "E ") +
                      std::string(line));
    });
  }
  void TearDown() override {
    // The observer captures the fixture, so it is removed before the fixture goes away and before
    // the resets can log anything into it.
    engine::log::SetObserver(nullptr);
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }
  std::vector<std::string> lines;
};

TEST_F(SingletonTest, FirstUseCreatesAPersistentObject) {
  SingletonProbe* a = SingletonProbe::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SingletonProbe::Instance(), a);
  EXPECT_EQ(a->node()->Name(), "(singleton) SingletonProbe");
  EXPECT_EQ(a->node()->GetScene(), &engine::SceneManager::Get().PersistentScene());
  // A single line although Instance() was called twice: the second call finds the instance and
  // logs nothing.
  EXPECT_EQ(lines,
            std::vector<std::string>{"D [Singleton] An instance of SingletonProbe is needed in the scene, so "
                                     "'(singleton) SingletonProbe' was created with DontDestroyOnLoad."});
}

TEST_F(SingletonTest, AnObjectAlreadyInTheSceneIsUsed) {
  engine::Node* holder = engine::Node::Create("Holder");
  auto* existing = holder->AddComponent<SingletonProbe>();
  EXPECT_EQ(SingletonProbe::Instance(), existing);
  EXPECT_EQ(lines, std::vector<std::string>{"I [Singleton] Using instance already created: Holder"});
}

TEST_F(SingletonTest, TwoObjectsInTheSceneAreReported) {
  auto* first = engine::Node::Create("One")->AddComponent<SingletonProbe>();
  engine::Node::Create("Two")->AddComponent<SingletonProbe>();
  // The object created first is still returned; the duplicate is reported as an error and does not
  // stop the game.
  EXPECT_EQ(SingletonProbe::Instance(), first);
  EXPECT_EQ(lines, std::vector<std::string>{
                       "E [Singleton] Something went really wrong  - there should never be more "
                       "than 1 singleton! Reopenning the scene might fix it."});
}

TEST_F(SingletonTest, AfterDestructionTheAnswerIsNone) {
  SingletonProbe* a = SingletonProbe::Instance();
  engine::Node::Destroy(a->node());
  // Destroy takes effect when the frame ends, so the frame is ended before asking again.
  engine::SceneManager::Get().EndFrame();
  // Drops the line about the creation, leaving only the warning to compare.
  lines.clear();
  EXPECT_EQ(SingletonProbe::Instance(), nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{
                       "W [Singleton] Instance 'SingletonProbe' already destroyed on application "
                       "quit. Won't create again - returning null."});
  EXPECT_TRUE(SingletonProbe::ApplicationIsQuitting());
}

TEST_F(SingletonTest, TheSdkCopyNamesItsNamespace) {
  auto* sdk = TesvoSDK::AdSdkProbe::Instance();
  ASSERT_NE(sdk, nullptr);
  // The namespace is part of the name, written with a dot instead of the two colons.
  EXPECT_EQ(sdk->node()->Name(), "(singleton) TesvoSDK.AdSdkProbe");
}

TEST_F(SingletonTest, TwoThreadsAskingAtOnceGetOneInstance) {
  SingletonProbe* seen[2] = {};
  std::thread t1([&] { seen[0] = SingletonProbe::Instance(); });
  std::thread t2([&] { seen[1] = SingletonProbe::Instance(); });
  t1.join();
  t2.join();
  EXPECT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  // Equal pointers alone would not reveal a second object made by the slower thread and left in
  // the scene, so the objects are counted too.
  EXPECT_EQ(engine::SceneManager::Get().FindObjectsOfType<SingletonProbe>().size(), 1u);
}

}  // namespace
