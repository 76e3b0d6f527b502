/*
 * Checks the text, number, enum, time and random helpers of the two Utils classes, and points out
 * where the game and the theme variants differ. Time is tested on an injected clock and routines
 * are stepped by hand, so little depends on real time. Later tests show a picture on an Image from
 * a local file and check the log output of the developer Test component. Hooks and observers that
 * capture a test's local variables are removed before those go out of scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/core/Test.h"
#include "game/core/Utils.h"

namespace {

enum class Suit { Diamonds = 0, Hearts = 1, Spades = 2, Clubs = 3 };

}  // namespace

// Tells ToEnum which names and numbers exist; 7 matches none of them and therefore gives the
// fallback.
ENUM_MEMBERS(Suit, Diamonds, Hearts, Spades, Clubs)

namespace {

using TesvoGame::Utils;
using ThemeUtils = TesvoGameTheme::Utils;

TEST(Utils, FormatTime) {
  // Minutes are not carried into hours: 6000 s is 100 minutes and simply takes a third digit.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"}, {59, "00:59"}, {125, "02:05"}, {3600, "60:00"}, {6000, "100:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Utils::FormatTime(seconds), text);
}

TEST(Utils, ParseUmengParamAndSplitStr) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // A part needs exactly one '='. "b=" keeps an empty value, while "c" has no '=' and is dropped.
  EXPECT_EQ(Utils::ParseUmengParam("a=1;b=;c"), (Pairs{{"a", "1"}, {"b", ""}}));
  // "x=1=2" has two '=' and is dropped as a whole; "=v" is kept with an empty key.
  EXPECT_EQ(Utils::ParseUmengParam("x=1=2;=v"), (Pairs{{"", "v"}}));
  // Empty text gives no parts at all, although an empty part between two commas is kept.
  EXPECT_TRUE(Utils::SplitStr("").empty());
  EXPECT_EQ(Utils::SplitStr("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Utils, Md5Sum) {
  EXPECT_EQ(Utils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ThemeUtils::Md5Sum("http://host/pic.png"), Utils::Md5Sum("http://host/pic.png"));
  // Text beyond ASCII still gives 32 hex digits.
  EXPECT_EQ(Utils::Md5Sum("héllo").size(), 32u);
}

TEST(Utils, ParserInt) {
  EXPECT_EQ(Utils::ParserInt(" 42 ", -1), 42);
  EXPECT_EQ(Utils::ParserInt("-7", 0), -7);
  EXPECT_EQ(Utils::ParserInt("2147483647", 0), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
  // applied.
  EXPECT_EQ(Utils::ParserInt("-2147483648", 0), -2147483647 - 1);
  // Spaces around a number are accepted, but not inside it. 2147483648 is one above the largest
  // int, so it gives the fallback instead of wrapping.
  for (const char* bad : {"", "x1", "1.5", "2147483648", "+", "1 2"})
    EXPECT_EQ(Utils::ParserInt(bad, 9), 9) << bad;
}

TEST(Utils, ToEnumByNumberAndByName) {
  EXPECT_EQ(Utils::ToEnum(2, Suit::Hearts), Suit::Spades);
  EXPECT_EQ(Utils::ToEnum(7, Suit::Hearts), Suit::Hearts);  // undefined number
  EXPECT_EQ(Utils::ToEnum("Clubs", Suit::Hearts), Suit::Clubs);
  EXPECT_EQ(ThemeUtils::ToEnum("clubs", Suit::Hearts), Suit::Hearts);  // names match exactly
}

TEST(Utils, FormatColorText) {
  EXPECT_EQ(Utils::FormatColorText("[ff0000]Red[-] and [00ff00]green[-]"), "Red and green");
  // Neither bracket holds six characters or a lone '-', so both stay in the text.
  EXPECT_EQ(Utils::FormatColorText("[abc] [-x]"), "[abc] [-x]");
  EXPECT_EQ(Utils::FormatColorText("[ff00é0]x"), "x");  // six characters, not bytes
}

TEST(Utils, LocalizationLookupHook) {
  // The keys are in lower case because the lookup is asked with the lowered key.
  std::map<std::string, std::string> table{{"newgame", "[ff0000]NEW game[-]"}, {"blank", ""}};
  std::vector<std::string> asked;
  Utils::SetLocalizationLookup([&](const std::string& key) {
    asked.push_back(key);
    auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
  });
  // The key is lowered to "newgame", the table answers, and the colour marks are stripped from the
  // answer.
  EXPECT_EQ(Utils::GetLocalizationValue("NewGame"), "NEW game");
  EXPECT_EQ(asked.back(), "newgame");
  // An empty answer means not found, and the key comes back in the caller's own spelling.
  EXPECT_EQ(Utils::GetLocalizationValue("Missing_Key"), "Missing_Key");
  EXPECT_EQ(Utils::GetLocalizationValue("blank"), "blank");
  // The theme variant also puts the result in title case, so "NEW game" becomes "New Game"; the _2
  // variant leaves the case alone.
  EXPECT_EQ(ThemeUtils::GetLocalizationValue("NewGame"), "New Game");
  EXPECT_EQ(ThemeUtils::GetLocalizationValue_2("NewGame"), "NEW game");
  EXPECT_EQ(ThemeUtils::GetLocalizationValue("Missing_Key"), "Missing_Key");
  // The hook refers to local variables and has to be removed before the test ends. Without a hook
  // the key itself is returned.
  Utils::SetLocalizationLookup(nullptr);
  EXPECT_EQ(Utils::GetLocalizationValue("NewGame"), "NewGame");
}

TEST(Utils, TitleCaseBeyondAscii) {
  // Case mapping has to work on whole characters, which take two bytes each in the Cyrillic text.
  EXPECT_EQ(core::ToTitleText("новая игра"), "Новая Игра");
  EXPECT_EQ(core::ToLowerText("ÄPFEL"), "äpfel");
}

TEST(Utils, TimeStampsOnTheInjectedClock) {
  // 2026-03-29 12:00 UTC in a zone two hours east of UTC.
  engine::ManualClock clock(1774785600.0, 7200);
  engine::ScopedClock scoped(clock);
  EXPECT_EQ(Utils::GetTimeStamp(), 1774785600);
  EXPECT_EQ(Utils::GetUnixTime(), 1774785600);
  // Passing false adds the zone offset, here 2 hours or 7200 s; true gives plain UTC seconds.
  EXPECT_EQ(Utils::GetTimeStamp(false) - Utils::GetTimeStamp(true), 7200);
  EXPECT_EQ(ThemeUtils::GetTimeStamp(false), 1774785600 + 7200);
  // Stamps are 64-bit: beyond 2038 they do not wrap.
  clock.SetUnixSeconds(4102444800.0);  // 2100-01-01
  EXPECT_EQ(Utils::GetTimeStamp(true), 4102444800LL);
}

TEST(Utils, TimeStampToDateTimeUsesTheOffsetOfThatInstant) {
  // A zone at +1 in winter and +2 from 2026-03-29 01:00 UTC.
  const double change = 1774746000.0;
  // The clock stands 30 days before the change, so a conversion using today's offset would get the
  // second date wrong by an hour.
  engine::ManualClock clock(change - 86400 * 30, 3600);
  clock.SetZoneRule([change](double t) { return t >= change ? 7200 : 3600; });
  engine::ScopedClock scoped(clock);
  // One second before the change is 00:59:59 UTC, and 01:59:59 at the winter offset.
  const engine::DateTime before = Utils::TimeStampToDateTime(static_cast<std::int64_t>(change) - 1);
  const engine::DateTime after = Utils::TimeStampToDateTime(static_cast<std::int64_t>(change));
  EXPECT_EQ(before.hour, 1);  // 00:59:59 UTC at +1
  EXPECT_EQ(before.minute, 59);
  EXPECT_EQ(after.hour, 3);  // 01:00 UTC at +2: the clocks jumped from 02:00 to 03:00
  EXPECT_EQ(after.minute, 0);
}

TEST(Utils, ShuffleIsAPermutationDrawnFromTheEngineSource) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
  engine::random::Seed(5);
  Utils::Shuffle(a);
  // The same seed has to give the same order, which shows that Shuffle draws from the engine's
  // source.
  engine::random::Seed(5);
  Utils::Shuffle(b);
  EXPECT_EQ(a, b);
  // Sorting a copy shows that no value was lost or doubled.
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < 50; ++i) {
    // The upper bound is excluded: 3 allows 0, 1 and 2.
    const int v = Utils::GetRandomInt(3);
    EXPECT_TRUE(v >= 0 && v < 3);
  }
}

TEST(Utils, SmallHelpers) {
  // The first pair lies about 0.014 apart and counts as close; the second lies 0.1 apart and does
  // not.
  EXPECT_TRUE(Utils::IsVeryClose({1, 1, 1}, {1.01f, 1.01f, 1}));
  EXPECT_FALSE(Utils::IsVeryClose({1, 1, 1}, {1.1f, 1, 1}));
  EXPECT_EQ(ThemeUtils::JoinToString(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
  // The 1 is an index, so the value 2 is removed.
  EXPECT_EQ(ThemeUtils::RemoveAt(std::vector<int>{1, 2, 3}, 1), (std::vector<int>{1, 3}));
}

TEST(Utils, DebugLogTexts) {
  std::vector<std::string> lines;
  engine::log::SetObserver([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  Utils::DebugLog(EventDefine::DebugType::Ad, "shown");
  ThemeUtils::DebugLog(EventDefine::DebugType::Log, "theme");
  engine::log::SetObserver(nullptr);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"[TesvoGame] [debug:Ad] shown", "[Marrowby] [debug:Log] theme"}));
}

TEST(Utils, WaitForRunsTheCallbackAfterItsTime) {
  bool ran = false;
  ThemeUtils::WaitFor(0.5f, [&] { ran = true; });
  // 20 steps make 0.4 s, still short of 0.5 s; the ten below bring it to 0.6 s.
  for (int i = 0; i < 20; ++i) engine::Timing::Runner().Step(0.02, 0.02);
  EXPECT_FALSE(ran);
  for (int i = 0; i < 10; ++i) engine::Timing::Runner().Step(0.02, 0.02);
  EXPECT_TRUE(ran);
}

}  // namespace

namespace {

// The smallest PNG header ReadPictureSize needs: signature and IHDR with the size.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  // The length is given because the literal contains zero bytes, which would otherwise end the
  // text early.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  png += std::string("\x08\x06\0\0\0", 5);
  return png + std::string(4, '\0');
}

class SetTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::Get().Reset();
    engine::log::SetObserver([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::log::SetObserver(nullptr);
    engine::SceneManager::Get().Reset();
  }
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Polled before the step, so a request that has finished can be seen by the waiting routine
      // in the same round. The short sleep gives loading real time, since stepping advances only
      // the routines' time.
      engine::net::WebRequests::Poll();
      engine::Timing::Runner().Step(0.02, 0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<std::string> lines;
};

TEST_F(SetTextureTest, ALocalPictureIsShownAndAMissingOneLeavesTheImage) {
  const auto dir = std::filesystem::temp_directory_path() / ("settex-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "bg.png").string();
  // A header alone is enough here, since only the size is checked.
  ASSERT_TRUE(engine::platform::WriteFile(file, PngHeader(64, 32)));
  auto* image = engine::Node::Create("Backdrop")->AddComponent<engine::Image>();

  engine::Timing::RunCoroutine(ThemeUtils::SetTexture(image, file));  // "file:///" is added
  RunFrames(50);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->rect.w, 64);
  EXPECT_EQ(image->sprite()->rect.h, 32);

  const auto shown = image->sprite();
  engine::Timing::RunCoroutine(Utils::SetTexture(image, "file://" + (dir / "gone.png").string()));
  RunFrames(50);
  // The failed load has to leave the very same sprite in place, not an equal or an empty one.
  EXPECT_EQ(image->sprite(), shown);
  EXPECT_FALSE(lines.empty());
  std::filesystem::remove_all(dir);
}

TEST(DeveloperTest, MeasuresSecondsBetweenPresses) {
  engine::SceneManager::Get().Reset();
  engine::ManualClock clock(1767225600.0, 3600);
  engine::ScopedClock scoped(clock);
  std::vector<std::string> lines;
  engine::log::SetObserver([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  // The leading :: is needed: inside a test body plain Test means the GoogleTest base class.
  auto* test = engine::Node::Create("dev")->AddComponent<::Test>();
  test->OnButtonClick(true);
  clock.Advance(4);
  test->OnButtonClick(false);
  engine::log::SetObserver(nullptr);
  // The stamps include the zone offset: 1767225600 + 3600 gives 1767229200. The second press comes
  // 4 s later, so the difference is 4.
  EXPECT_EQ(lines, (std::vector<std::string>{"headTime:1767229200", "laftTime:1767229204", "TesvoTimeValue:4",
                                             "TimeValue:::4"}));
  engine::SceneManager::Get().Reset();
}

}  // namespace
