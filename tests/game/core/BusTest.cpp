/*
 * Exercises the two message buses, Messenger and PubSub: adding handlers, broadcasting, refusing
 * mismatched signatures, removing and cleaning up. Handlers mostly append a word to the fixture's
 * list, which is then compared as a whole, so that a missing, extra or misplaced delivery shows
 * up. The buses and the scene are process-wide state, so the fixture empties them on both sides of
 * a test. The last test goes through LumoListenerHost, which ties subscriptions to the life of a
 * scene node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/EventDefine.h"
#include "game/core/LumoListenerHost.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"

enum class GameType { normal = 0, daily = 1 };

namespace {

using TesvoSDK::PubSub;

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::Get().Reset();
    Messenger::Bus().Clear();
    PubSub::ResetForTesting();
  }
  void TearDown() override {
    // Handlers in these tests capture the fixture or locals by reference, so they must be off the
    // bus before the fixture goes away.
    Messenger::Bus().Clear();
    PubSub::ResetForTesting();
    engine::SceneManager::Get().Reset();
  }
  std::vector<std::string> calls;
};

// A listener object whose member functions are bus handlers.
struct Screen {
  // Not owned. It points at the fixture's list, which outlives a Screen made inside a test body.
  std::vector<std::string>* calls;
  void OnStart() { calls->push_back("start"); }
  void OnLayout(int orientation) { calls->push_back("layout " + std::to_string(orientation)); }
  void OnGoals(const std::string& a, const std::string& b) { calls->push_back(a + "+" + b); }
};

// Holds the sum of the arguments received, not the number of calls. It is global because a plain
// function cannot capture a fixture.
int g_freeCalls = 0;
void FreeHandler(int n) {
  g_freeCalls += n;
}

// Runs f and returns the what() text, so a test can compare a whole message. The fallback text
// makes a missing exception show up as a readable mismatch. Something thrown that is not a
// std::exception passes straight through.
template <class F>
std::string ThrownText(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST_F(BusTest, HandlersRunInOrderWithTheirArguments) {
  Screen screen{&calls};
  // This handler and the lambda below share one event, so "start" before "second" in the result
  // shows that delivery follows the order of adding.
  Messenger::AddListener(EventDefine::START_GAME, &screen, &Screen::OnStart);
  Messenger::AddListener(EventDefine::START_GAME, [&] { calls.push_back("second"); });
  Messenger::AddListener(EventDefine::UI_LAYOUT_CHANGED, &screen, &Screen::OnLayout);
  Messenger::AddListener(EventDefine::UIBUTTONGOALSANIM, &screen, &Screen::OnGoals);
  Messenger::AddListener(EventDefine::DEAL_INFO,
                         [&](GameType t) { calls.push_back("deal " + std::to_string(int(t))); });
  Messenger::AddListener("three", [&](int a, bool b, const std::string& c) {
    calls.push_back(std::to_string(a) + (b ? "T" : "F") + c);
  });

  Messenger::Broadcast(EventDefine::START_GAME);
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 1);
  // String literals are passed here while the handler takes std::string references, so the bus has
  // to treat both as the same signature instead of refusing the broadcast.
  Messenger::Broadcast(EventDefine::UIBUTTONGOALSANIM, "GoalsTipOn", "GoalsComplete");
  Messenger::Broadcast(EventDefine::DEAL_INFO, GameType::daily);
  Messenger::Broadcast("three", 7, true, std::string("x"));
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "second", "layout 1", "GoalsTipOn+GoalsComplete",
                                             "deal 1", "7Tx"}));
}

TEST_F(BusTest, ExactRefusalTexts) {
  Messenger::AddListener(EventDefine::THEME_CHANGED, [] {});
  // Broadcasting with another signature: nothing runs, the broadcast exception says why.
  EXPECT_EQ(ThrownText([] { Messenger::Broadcast(EventDefine::SHOW_THEMEITEM, 5); }),
            "Broadcasting message \"theme_changed\" but listeners have a different signature than the "
            "broadcaster.");
  EXPECT_THROW(Messenger::Broadcast(EventDefine::THEME_CHANGED, 5), Messenger::BroadcastException);
  // Adding an int handler where no-argument handlers listen.
  EXPECT_EQ(ThrownText([] { Messenger::AddListener(EventDefine::THEME_CHANGED, [](int) {}); }),
            "Attempting to add listener with inconsistent signature for event type theme_changed. Current "
            "listeners "
            "have type Callback and listener being added has type Callback<int>");
  EXPECT_THROW(Messenger::AddListener(EventDefine::THEME_CHANGED, [](int) {}), Messenger::ListenerException);
  // The refused additions must leave the chain as it was, so just the first no-argument handler is
  // counted.
  EXPECT_EQ(Messenger::Bus().ListenerCount(EventDefine::THEME_CHANGED), 1u);
  // Removing with another signature.
  EXPECT_EQ(ThrownText(
                [] { Messenger::RemoveListener(EventDefine::THEME_CHANGED, core::Callback<std::string>()); }),
            "Attempting to remove listener with inconsistent signature for event type theme_changed. Current "
            "listeners have type Callback and listener being removed has type Callback<std::string>");
  // Removing from an entry whose chain is empty (an empty handler leaves just the entry).
  Messenger::AddListener("empty", core::Callback<>());
  // Without an entry the removal below would be a silent no-op, so this has to hold before the
  // refusal text can mean anything.
  ASSERT_TRUE(Messenger::Bus().HasEntry("empty"));
  EXPECT_EQ(ThrownText([] { Messenger::RemoveListener("empty", core::Callback<>([] {})); }),
            "Attempting to remove listener with for event type \"empty\" but current listener is null.");
}

// The handler takes a const std::string&, yet the text is expected to say std::string: const and
// reference are dropped from the names. Only a part of the message is searched for, and the full
// text is printed on failure.
TEST_F(BusTest, TypeNamesInTextsAreReadable) {
  Messenger::AddListener("ev", [](GameType, const std::string&) {});
  const std::string text = ThrownText([] { Messenger::AddListener("ev", [](bool) {}); });
  EXPECT_NE(
      text.find("Current listeners have type Callback<GameType, std::string> and listener being added has "
                "type Callback<bool>"),
      std::string::npos)
      << text;
}

TEST_F(BusTest, RemovingTakesOutTheLastEqualHandlerAndEmptyEntriesGo) {
  Screen screen{&calls};
  // The returned handle is kept because a lambda cannot be written a second time as an equal
  // handler. A bound member function can, so the Screen handlers need no handle.
  auto lambda = Messenger::AddListener(EventDefine::START_GAME, [&] { calls.push_back("lambda"); });
  Messenger::AddListener(EventDefine::START_GAME, &screen, &Screen::OnStart);
  Messenger::AddListener(EventDefine::START_GAME, &screen, &Screen::OnStart);
  Messenger::RemoveListener(EventDefine::START_GAME, &screen, &Screen::OnStart);  // a fresh bind is equal
  Messenger::Broadcast(EventDefine::START_GAME);
  // The chain was lambda, start, start. One removal takes out one of the two equal handlers, not
  // both, which leaves lambda, start.
  EXPECT_EQ(calls, (std::vector<std::string>{"lambda", "start"}));

  // A handler that was never added changes nothing.
  Messenger::RemoveListener(EventDefine::START_GAME, core::Callback<>([] {}));
  EXPECT_EQ(Messenger::Bus().ListenerCount(EventDefine::START_GAME), 2u);

  Messenger::RemoveListener(EventDefine::START_GAME, lambda);
  Messenger::RemoveListener(EventDefine::START_GAME, &screen, &Screen::OnStart);
  // When the last handler goes, the entry goes with it and so does the remembered signature. That
  // is why the broadcast with an int below is not refused.
  EXPECT_FALSE(Messenger::Bus().HasEntry(EventDefine::START_GAME));
  // Silent again, whatever the arguments; removing from no entry is a no-op.
  EXPECT_NO_THROW(Messenger::Broadcast(EventDefine::START_GAME, 3));
  EXPECT_NO_THROW(Messenger::RemoveListener(EventDefine::START_GAME, lambda));
}

TEST_F(BusTest, FreeFunctionsAreHandlersToo) {
  // The global keeps its value between tests and repeated runs, so it has to be zeroed here.
  g_freeCalls = 0;
  auto handle = Messenger::AddListener("count", &FreeHandler);
  Messenger::AddListener("count", FreeHandler);
  Messenger::Broadcast("count", 2);
  // Both spellings of the function were added as separate handlers, so a broadcast of 2 adds 2 + 2
  // = 4.
  EXPECT_EQ(g_freeCalls, 4);
  // One of the two equal handlers remains after this, so the next broadcast of 1 brings the sum
  // from 4 to 5.
  Messenger::RemoveListener("count", handle);
  Messenger::Broadcast("count", 1);
  EXPECT_EQ(g_freeCalls, 5);
}

// The exception leaves Broadcast with its own type, not wrapped in a bus exception. Handlers that
// already ran keep their effect, and later ones are skipped.
TEST_F(BusTest, AThrowingHandlerStopsDeliveryAndReachesTheBroadcaster) {
  Messenger::AddListener("e", [&] { calls.push_back("first"); });
  Messenger::AddListener("e", [&] { throw std::runtime_error("boom"); });
  Messenger::AddListener("e", [&] { calls.push_back("third"); });
  EXPECT_THROW(Messenger::Broadcast("e"), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(BusTest, ChangesDuringABroadcastCountFromTheNextOne) {
  // Declared before the handler exists because the lambda refers to it by reference. AddListener
  // fills it in before the first broadcast, and it must stay alive for as long as the handler can
  // run.
  core::Callback<> self;
  self = Messenger::AddListener("e", [&] {
    calls.push_back("self");
    Messenger::RemoveListener("e", self);
    Messenger::AddListener("e", [&] { calls.push_back("added"); });
  });
  Messenger::AddListener("e", [&] { calls.push_back("other"); });
  Messenger::Broadcast("e");
  // Delivery goes on with the handlers present when the broadcast began: removing "self" does not
  // make it skip "other", and "added" does not run yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "other"}));
  calls.clear();
  Messenger::Broadcast("e");
  // Now the changes show: "self" is gone, and "added" comes last because it joined the end of the
  // chain.
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "added"}));
}

// The same name is used with no argument on one bus and an int on the other. If the two shared a
// table, the second AddListener would be refused for its signature.
TEST_F(BusTest, TheTwoBusesAreSeparate) {
  Messenger::AddListener("shared", [&] { calls.push_back("game"); });
  PubSub::AddListener("shared", [&](int v) { calls.push_back("sdk " + std::to_string(v)); });
  Messenger::Broadcast("shared");
  PubSub::Broadcast("shared", 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"game", "sdk 4"}));
}

TEST_F(BusTest, CleanupKeepsOnlyPermanentEvents) {
  PubSub::AddListener(EventDefine::QUIT_GAME, [] {});
  PubSub::AddListener("MESSAGE_ADSDK_CANCEL_EVENT", [] {});
  // The mark is set after the handler was added, so it has to apply to an entry that already
  // exists.
  PubSub::MarkAsPermanent(EventDefine::QUIT_GAME);
  PubSub::Cleanup();
  EXPECT_TRUE(PubSub::Bus().HasEntry(EventDefine::QUIT_GAME));
  EXPECT_FALSE(PubSub::Bus().HasEntry("MESSAGE_ADSDK_CANCEL_EVENT"));
}

TEST_F(BusTest, PubSubCreatesItsHelperObjectAndPrintsItsTable) {
  PubSub::AddListener("ad_value_get", [](const std::string&, float) {});
  // Nothing here creates the node directly. SetUp emptied the scene, so finding it shows that
  // using PubSub brought it into being.
  engine::Node* helper = engine::SceneManager::Get().FindNode("MessengerHelper");
  ASSERT_NE(helper, nullptr);
  EXPECT_NE(helper->GetComponent<TesvoSDK::MessengerHelper>(), nullptr);

  std::vector<std::string> lines;
  // Installed after AddListener so that only the table's own lines are collected. The observer
  // refers to a local vector, so it must be taken off before this test returns.
  engine::log::SetObserver([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  PubSub::PrintEventTable();
  engine::log::SetObserver(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"\t\t\t=== MESSENGER PrintEventTable ===",
                                             "\t\t\tad_value_get\t\tCallback<std::string, float>", "\n"}));
}

TEST_F(BusTest, TheListenerHostUnsubscribesWhenDestroyed) {
  engine::Node* node = engine::Node::Create("Dialog");
  auto* host = node->AddComponent<LumoListenerHost>();
  host->AddListener(EventDefine::LANGUAGE_CHANGED, [&] { calls.push_back("lang"); });
  host->AddListener(EventDefine::MAGIC_WAND_COUNT_UPDATED,
                    [&](int n) { calls.push_back(std::to_string(n)); });
  // Must outlive the broadcasts that reach it, since the bound handler works through its address.
  Screen screen{&calls};
  host->AddListener(EventDefine::UI_LAYOUT_CHANGED, &screen, &Screen::OnLayout);
  Messenger::Broadcast(EventDefine::LANGUAGE_CHANGED);
  // The host needs only the event name here, no handler. Its other two subscriptions stay in
  // place, as the next broadcasts show.
  host->RemoveListener(EventDefine::LANGUAGE_CHANGED);
  Messenger::Broadcast(EventDefine::LANGUAGE_CHANGED);
  Messenger::Broadcast(EventDefine::MAGIC_WAND_COUNT_UPDATED, 2);
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 0);
  engine::Node::Destroy(node);
  // The frame is ended before the next broadcasts, so silence is required from this point on, not
  // straight after Destroy.
  engine::SceneManager::Get().EndFrame();
  Messenger::Broadcast(EventDefine::MAGIC_WAND_COUNT_UPDATED, 3);
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 1);
  // The second language broadcast and the two sent after destruction (3 and 1) must leave no trace
  // in the list.
  EXPECT_EQ(calls, (std::vector<std::string>{"lang", "2", "layout 0"}));
  EXPECT_FALSE(Messenger::Bus().HasEntry(EventDefine::MAGIC_WAND_COUNT_UPDATED));
}

}  // namespace
