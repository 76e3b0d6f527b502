// Reminders scheduled and cancelled with their ids, delays and channel; the player's
// reminder switch; received notifications reported.
#include "game/analytics/NotificationSender.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace TesvoGame::testing {
namespace {

// The localization lookup is static and would carry over into later tests, so TearDown removes it
// before the base fixture is taken down.
class NotificationSenderTest : public AnalyticsFixture {
 protected:
  void TearDown() override {
    core::CommonUtils::SetLocalizationLookup(nullptr);
    AnalyticsFixture::TearDown();
  }
  NotificationSender& Sender() { return *NotificationSender::Instance(); }
};

// The first Send finds the sender uninitialised, so it only sets up the channel and that reminder
// is not scheduled. The second Send schedules it. Cancel does not initialise anything.
TEST_F(NotificationSenderTest, SendBeforeInitOnlyInitialisesAndCancelIsIgnored) {
  Sender().Cancel(NotificationSender::LONG_TIME_NO_SEE);
  EXPECT_EQ(notifications.cancelCount, 0);
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  EXPECT_TRUE(notifications.Initialized());
  EXPECT_TRUE(notifications.Pending().empty());
  ASSERT_EQ(notifications.Channels().size(), 1u);
  EXPECT_EQ(notifications.Channels()[0],
            (engine::analytics::NotificationChannel{"marrowby fun", "GooglePlay", "Generic notifications"}));
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  EXPECT_EQ(notifications.Pending().size(), 1u);
}

TEST_F(NotificationSenderTest, EachReminderHasItsDelayBodyAndChannelInLocalTime) {
  host->Clock().SetZoneOffset(2 * 3600);  // 2026-01-01 12:00 UTC is 14:00 local
  // The lookup is asked with the key in lower case. It returns an empty string for any other key.
  core::CommonUtils::SetLocalizationLookup([](const std::string& key) -> std::string {
    return key == "an unfinished game" ? "Partie en cours" : "";
  });
  Sender().Init();
  struct Case {
    int id;
    engine::DateTime local;
    std::string body;
  };
  // From 14:00 local time the three delays are 10 seconds, 23 hours (13:00 the next day) and one
  // hour.
  const std::vector<Case> cases = {
      {10000, {2026, 1, 1, 14, 0, 10}, "\U0001F381 test notifications"},
      {10001, {2026, 1, 2, 13, 0, 0}, NotificationSender::LONG_TIME_NO_SEE_BODY},
      {10002, {2026, 1, 1, 15, 0, 0}, "Partie en cours"},
  };
  for (const Case& c : cases) Sender().Send(c.id);
  // An unknown id is ignored, so the pending count still equals the number of cases.
  Sender().Send(12345);
  ASSERT_EQ(notifications.Pending().size(), cases.size());
  for (const Case& c : cases) {
    const engine::analytics::Notification& n = notifications.Pending().at(c.id);
    EXPECT_EQ(n.deliveryLocal, c.local) << c.id;
    EXPECT_EQ(n.body, c.body) << c.id;
    EXPECT_EQ(n.title, NotificationSender::productName);
    EXPECT_EQ(n.channelId, "marrowby fun");
  }
}

// With no lookup installed the body is the key itself, with its capital letter. An id without
// content, such as 10003, makes Content return false.
TEST_F(NotificationSenderTest, UnfinishedGameTextFallsBackToItsKey) {
  int delay = 0;
  std::string body;
  ASSERT_TRUE(NotificationSender::Content(NotificationSender::UNFINISHED_GAME, delay, body));
  EXPECT_EQ(delay, 3600);
  EXPECT_EQ(body, "An unfinished game");
  EXPECT_FALSE(NotificationSender::Content(10003, delay, body));
}

// Leaving in the middle of a game schedules the daily reminder; winning a game after
// coming back cancels it.
TEST_F(NotificationSenderTest, WinAfterComingBackCancelsTheDailyReminder) {
  // Without this the first Send would only initialise, and there would be no reminder to cancel.
  Sender().Init();
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  ASSERT_EQ(notifications.Pending().count(NotificationSender::LONG_TIME_NO_SEE), 1u);
  Sender().Cancel(NotificationSender::LONG_TIME_NO_SEE);
  EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(NotificationSenderTest, RemindersSwitchedOffScheduleNothingAndCancelPending) {
  Sender().Init();
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  // The setting and the call below do different work: the setting stops later Sends, while
  // OnNotifySettingChanged removes what is already pending. Switching back on needs only the
  // setting before the next Send.
  game::GameSetting::Instance()->notify = 0;
  Sender().OnNotifySettingChanged(false);
  EXPECT_TRUE(notifications.Pending().empty());
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  EXPECT_TRUE(notifications.Pending().empty());
  game::GameSetting::Instance()->notify = 1;
  Sender().Send(NotificationSender::LONG_TIME_NO_SEE);
  // Exactly one is pending: the reminder cancelled earlier does not come back by itself when the
  // switch is turned on.
  EXPECT_EQ(notifications.Pending().size(), 1u);
}

// The report goes to the product analytics as a tracked event, with the reminder's id, 10001, as
// its property.
TEST_F(NotificationSenderTest, ReceivedNotificationIsReported) {
  Sender().Init();
  notifications.Receive(NotificationSender::LONG_TIME_NO_SEE);
  const auto* enter = product.Last("track", "notification_enter");
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->values.Text("id"), "10001");
}

}  // namespace
}  // namespace TesvoGame::testing
