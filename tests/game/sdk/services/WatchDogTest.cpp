/*
 * Checks how the watchdog's answer decides whether ads may show, and how the service settings and
 * small utilities behind it treat odd input. Answers are either handed straight to OnAnswer or
 * fetched from the local server through CheckDog, with frames pumped until the callbacks have run.
 * The block is on from the start and only a usable answer lifts it, so failures, missing addresses
 * and malformed texts all have to end with ads off. Settings must be in place before CheckDog is
 * called with an empty address, because the configured one is used then.
 */
#include "ServicesTestSupport.h"
#include "game/sdk/services/TesvoUtils.h"
#include "game/sdk/services/WatchDog.h"

namespace {

using TesvoSDK::WatchDog;

class WatchDogTest : public sdktest::ServicesTest {
 protected:
  // A member of the derived fixture, so it is destroyed after TearDown has cancelled the requests
  // that might still be talking to it.
  sdktest::LocalServer server_;
};

// An answer's text and the two flags expected once it has been taken in.
struct AnswerCase {
  const char* text;
  bool isDog;
  bool isTeu;
};

// Only an object with both integer keys can lift the block; every other answer keeps
// ads off for the process and still counts as answered.
TEST_F(WatchDogTest, AnswersSetTheBlockAndTheEuFlag) {
  // Exactly 1 sets a flag: 2 does not block and 7 does not mark the EU. A quoted "0" is not an
  // integer, so that answer is refused as a whole, which leaves the block on and the EU flag off.
  const AnswerCase cases[] = {
      {R"({"is_hit":0,"is_teu":1})", false, true},
      {R"({"is_hit":1,"is_teu":0})", true, false},
      {R"({"is_hit":0,"is_teu":0})", false, false},
      {R"({"is_hit":2,"is_teu":7})", false, false},
      {R"({"is_hit":"0","is_teu":0})", true, false},
      {R"({"is_hit":0})", true, false},
      {R"([0,1])", true, false},
      {"<html>busy</html>", true, false},
      {"", true, false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.text);
    Host();
    WatchDog* dog = WatchDog::Instance();
    dog->OnAnswer(c.text);
    EXPECT_TRUE(dog->isInit);
    EXPECT_EQ(dog->isDog, c.isDog);
    EXPECT_EQ(dog->isTeu, c.isTeu);
    // The next case needs a fresh WatchDog; otherwise the flags of this answer would carry over
    // into it.
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }
}

TEST_F(WatchDogTest, AsksTheServiceOnceWithTheApplicationAndTimeAndCallsBack) {
  server_.Route("/watch/cat.php", R"({"is_hit":0,"is_teu":1})");
  TesvoSDK::ServiceSettings s;
  s.applicationId = "com.example.cards";
  s.watchdogUrl = server_.Url("/watch/cat.php");
  TesvoSDK::ServiceSettings::Set(s);
  Host();
  int calls = 0;
  WatchDog* dog = WatchDog::Instance();
  const std::int64_t askedAt = TesvoSDK::TesvoUtils::GetTimeStamp(true);
  // The empty address stands for the configured one, set above.
  dog->CheckDog("", [&] { ++calls; });
  dog->CheckDog("", [&] { ++calls; });  // joins the question already out
  EXPECT_TRUE(dog->isDog) << "blocked until the answer";
  // One answer serves both callers, which the hit count of 1 below confirms.
  ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
  EXPECT_FALSE(dog->isDog);
  EXPECT_TRUE(dog->isTeu);
  EXPECT_EQ(server_.Hits("/watch/cat.php"), 1);
  EXPECT_EQ(server_.Param("/watch/cat.php", "req"), "com.example.cards");
  EXPECT_EQ(server_.Param("/watch/cat.php", "t"), std::to_string(askedAt));

  // No frame is run before the check, so the callback must have been called inside CheckDog
  // itself.
  dog->CheckDog("", [&] { ++calls; });  // answered: at once, no new request
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(server_.Hits("/watch/cat.php"), 1);
}

TEST_F(WatchDogTest, AServiceThatKeepsFailingNeverCallsBackAndAdsStayOff) {
  server_.Route("/watch/cat.php", "down", 503);
  Host();
  bool called = false;
  WatchDog* dog = WatchDog::Instance();
  // Here the address is passed directly; the settings hold none.
  dog->CheckDog(server_.Url("/watch/cat.php"), [&] { called = true; });
  PumpUntil([&] { return server_.Hits("/watch/cat.php") >= 4; });
  // Waiting for the fourth hit only shows that the request arrived. Running until idle lets its
  // reply be handled, and would expose a fifth try.
  PumpIdle();
  EXPECT_EQ(server_.Hits("/watch/cat.php"), 4) << "one try and three retries";
  EXPECT_FALSE(called);
  // Unlike a malformed answer with status 200, a 503 does not count as answered.
  EXPECT_FALSE(dog->isInit);
  EXPECT_TRUE(dog->isDog);
}

TEST_F(WatchDogTest, WithoutAConfiguredAddressNothingIsAskedAndAdsStayOff) {
  Host();
  bool called = false;
  // SetUp has reset the settings, so the empty address finds no configured one to fall back on.
  WatchDog::Instance()->CheckDog("", [&] { called = true; });
  Host().Frame(3);
  EXPECT_EQ(engine::net::WebRequests::Pending(), 0u);
  EXPECT_FALSE(called);
  EXPECT_TRUE(WatchDog::Instance()->isDog);
}

TEST_F(WatchDogTest, PlainHttpToAnOutsideHostIsNotAccepted) {
  TesvoSDK::ServiceSettings s;
  s.watchdogUrl = "http://service.example/watch/cat.php";
  s.assetHostUrl = "ftp://assets.example";
  TesvoSDK::ServiceSettings::Set(s);
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().watchdogUrl, "");
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().FallbackTableUrl(), "");
  s.watchdogUrl = "https://service.example/watch/cat.php";
  TesvoSDK::ServiceSettings::Set(s);
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().watchdogUrl, s.watchdogUrl);
}

TEST_F(WatchDogTest, SettingsReadFromJsonKeepWhatIsMissingOrMistyped) {
  TesvoSDK::ServiceSettings::ApplyJson(
      R"({"applicationId":"com.example.x","watchdogUrl":"https://w.example/watch/cat.php",
                                          "maxTextBytes":"lots","maxFileBytes":-5,"fallbackFolder":"../etc"})");
  const TesvoSDK::ServiceSettings& s = TesvoSDK::ServiceSettings::Current();
  EXPECT_EQ(s.applicationId, "com.example.x");
  EXPECT_EQ(s.watchdogUrl, "https://w.example/watch/cat.php");
  // Each member is judged by itself: the text "lots", the negative -5 and the folder with ".."
  // keep their defaults while the id and the address beside them are taken.
  EXPECT_EQ(s.maxTextBytes, TesvoSDK::ServiceSettings{}.maxTextBytes);
  EXPECT_EQ(s.maxFileBytes, TesvoSDK::ServiceSettings{}.maxFileBytes);
  EXPECT_EQ(s.fallbackFolder, TesvoSDK::ServiceSettings{}.fallbackFolder) << "no path parts from outside";
  EXPECT_EQ(s.StorePageUrl(), "market://details?id=com.example.x");
  TesvoSDK::ServiceSettings::ApplyJson("not json");
  // A text that is no JSON at all changes nothing, so the id from the first call is still there.
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().applicationId, "com.example.x");
  // Numbers no size can hold are refused, not converted (that would be undefined).
  TesvoSDK::ServiceSettings::ApplyJson(R"({"maxTextBytes":81025415133882e08,"maxFileBytes":1.5})");
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().maxTextBytes, TesvoSDK::ServiceSettings{}.maxTextBytes);
  // A fraction is refused as well: 1.5 is not cut down to 1.
  EXPECT_EQ(TesvoSDK::ServiceSettings::Current().maxFileBytes, TesvoSDK::ServiceSettings{}.maxFileBytes);
}

TEST(TesvoUtils, LocalTimeStampEastOfUtcIsLargerByTheZoneOffset) {
  // The zone is 28800 s east, so the local stamp is 1767225600 + 28800 = 1767254400 while the UTC
  // one stays at the clock's value.
  engine::ManualClock clock(1767225600.0, 8 * 3600);
  engine::ScopedClock scoped(clock);
  EXPECT_EQ(TesvoSDK::TesvoUtils::GetTimeStamp(false) - TesvoSDK::TesvoUtils::GetTimeStamp(true), 8 * 3600);
  EXPECT_EQ(TesvoSDK::TesvoUtils::GetTimeStamp(true), 1767225600);
}

TEST(TesvoUtils, ParsesIntegersAndDigests) {
  EXPECT_EQ(TesvoSDK::TesvoUtils::ParserInt(" 42 ", -1), 42);
  // Surrounding spaces are accepted, but trailing letters give the fallback, not the 4 in front of
  // them.
  EXPECT_EQ(TesvoSDK::TesvoUtils::ParserInt("4x", -1), -1);
  EXPECT_EQ(TesvoSDK::TesvoUtils::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
