/*
 * Checks the desktop versions of the analytics, attribution and notification services, which keep
 * calls in memory so that tests can read them back. It also covers the property list those calls
 * carry and the scoped swap of the globally reachable services.
 */
#include <gtest/gtest.h>

#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/platform/analytics/DesktopAnalytics.h"
#include "engine/platform/analytics/LocalNotifications.h"

namespace ea = engine::analytics;

TEST(AnalyticsProperties, SetReplacesAndTextsReadBack) {
  ea::Properties p;
  p.Set("a", 1);
  p.Set("b", "x");
  p.Set("a", ea::PropertyValue(true));
  p.Set("d", ea::PropertyValue(engine::DateTime{2026, 3, 4, 5, 6, 7, 8}));
  // A default value is a stored null. It counts as an entry and reads "null", whereas a missing
  // name reads as an empty text.
  p.Set("n", ea::PropertyValue());
  // Setting "a" twice leaves one entry, so a, b, d and n make four.
  EXPECT_EQ(p.size(), 4u);
  EXPECT_EQ(p.Text("a"), "true");
  EXPECT_EQ(p.Text("b"), "x");
  EXPECT_EQ(p.Text("d"), "2026-03-04 05:06:07.008");
  EXPECT_EQ(p.Text("n"), "null");
  EXPECT_EQ(p.Text("missing"), "");
  EXPECT_EQ(ea::ValueText(0.25), "0.25");
}

TEST(AnalyticsStandIns, RecordIsBoundedOldestDroppedFirst) {
  ea::DesktopGameAnalytics game;
  // Five calls more than fit, so e0 to e4 are pushed out and e5 becomes the oldest.
  for (std::size_t i = 0; i < ea::CallRecord::kMaxCalls + 5; ++i) game.DesignEvent("e" + std::to_string(i));
  EXPECT_EQ(game.Calls().size(), ea::CallRecord::kMaxCalls);
  EXPECT_EQ(game.Calls().front().name, "e5");
}

TEST(AnalyticsStandIns, ScopedServicesInstallOnlyGivenOnesAndRestore) {
  ea::ProductAnalytics* before = &ea::Product();
  ea::GameAnalytics* gameBefore = &ea::Game();
  {
    // Declared before `scoped`, so it is destroyed after it: the former service is back in place
    // before this one disappears.
    ea::DesktopProductAnalytics product;
    ea::ScopedServices scoped({.product = &product});
    EXPECT_EQ(&ea::Product(), &product);
    EXPECT_EQ(&ea::Game(), gameBefore);
    ea::Product().Track(ea::ProductAnalytics::EventKind::First, "new_device",
                        {{"first_sdk_ready", std::int64_t{1}}});
    ASSERT_NE(product.Last("track", "new_device"), nullptr);
    // The kind of event is stored among the properties under "$kind", next to the caller's own
    // values.
    EXPECT_EQ(product.Last("track", "new_device")->values.Text("$kind"), "first");
  }
  EXPECT_EQ(&ea::Product(), before);
}

TEST(AnalyticsStandIns, AttributionNeverKeepsTheDeveloperKey) {
  ea::DesktopAttribution af;
  af.Init("SECRETKEY123");
  // The call itself is recorded, but its argument appears neither as the name nor among the
  // values.
  ASSERT_EQ(af.Calls().size(), 1u);
  EXPECT_EQ(af.Calls().front().name, "");
  EXPECT_TRUE(af.Calls().front().values.empty());
}

TEST(AnalyticsStandIns, HeldDependencyAnswerArrivesOnlyWhenAnswered) {
  ea::DesktopAppAnalytics app;
  // Holds the answer back until Answer is called, so a test can look at the state in between.
  app.holdAnswer = true;
  app.available = false;
  int answers = 0;
  bool ok = true;
  app.CheckAndFixDependencies([&](bool available, const std::string&) {
    ++answers;
    ok = available;
  });
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(app.Answer());
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(ok);
  // The waiting callback was used up by the first Answer, so a second one has nothing to deliver
  // and returns false.
  EXPECT_FALSE(app.Answer());
}

TEST(DesktopNotificationsTest, SameIdReplacesCancelRemovesReceiveReports) {
  ea::DesktopNotifications n;
  std::vector<std::optional<int>> received;
  n.SetReceivedHandler([&](std::optional<int> id) { received.push_back(id); });
  n.Initialize({{"c", "n", "d"}});
  n.Schedule({10001, "t", "first", "c", {}});
  // The same id as above, so this replaces the pending entry; together with 10002 that leaves two.
  n.Schedule({10001, "t", "second", "c", {}});
  n.Schedule({10002, "t", "other", "c", {}});
  ASSERT_EQ(n.Pending().size(), 2u);
  EXPECT_EQ(n.Pending().at(10001).body, "second");
  n.Cancel(10001);
  EXPECT_EQ(n.Pending().count(10001), 0u);
  // Receiving takes the notification out of the pending ones and reports its id to the handler.
  n.Receive(10002);
  // A notification without an id is still reported, as an empty optional.
  n.Receive(std::nullopt);
  EXPECT_TRUE(n.Pending().empty());
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], 10002);
  EXPECT_FALSE(received[1].has_value());
}
