// The replay player on its own: events handed over in their frames only, and log
// checks that see every level, in order, each line matched once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/ReplayPlayer.h"
#include "engine/render/NullBackend.h"

namespace engine {
namespace {

// A refused script is recorded as a failure with its reason, but the test goes on, since a fatal
// assertion cannot be used in a function that returns a value.
ReplayScript Parse(const std::string& text) {
  ReplayParseResult r = ParseReplay(text);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.script;
}

// Takes any backend, so the player is read through the same PollEvent loop as a real one.
std::vector<InputEvent::Type> Drain(Backend& backend) {
  std::vector<InputEvent::Type> types;
  InputEvent e;
  while (backend.PollEvent(e)) types.push_back(e.type);
  return types;
}

TEST(ReplayPlayerTest, HandsEachEventOverInItsFrameOnly) {
  NullBackend backend(BackendOptions{});
  long frame = 0;
  // The key and the move share frame 1. "wait 2" covers frames 1 and 2, so the press lands in
  // frame 3.
  ReplayPlayer player(backend, Parse("key z\nmove 1 2\nwait 2\ndown 1 2\n"), [&] { return frame; });
  using Type = InputEvent::Type;
  frame = 1;
  EXPECT_EQ(Drain(player), (std::vector<Type>{Type::KeyDown, Type::PointerMove}));
  EXPECT_FALSE(player.Done(1));
  frame = 2;
  // The press is already queued but must not be handed over early.
  EXPECT_TRUE(Drain(player).empty());
  frame = 3;
  EXPECT_EQ(Drain(player), (std::vector<Type>{Type::PointerDown}));
  EXPECT_TRUE(player.Done(3));
  EXPECT_TRUE(player.Finish());
}

TEST(ReplayPlayerTest, SleepLengthensTheNextFrameOnly) {
  NullBackend backend(BackendOptions{});
  // Both sleeps stand after two frames, so they add up before frame 3: 1.5 + 60 = 61.5 seconds.
  ReplayPlayer player(backend, Parse("wait 2\nsleep 1.5\nsleep 60\nexpect-no-error\n"), [] { return 0L; });
  EXPECT_EQ(player.SleepBefore(2), 0);
  EXPECT_EQ(player.SleepBefore(3), 61.5);
  EXPECT_EQ(player.SleepBefore(4), 0);
  EXPECT_FALSE(player.Done(2));  // the slept frame still runs before the check
  EXPECT_TRUE(player.Done(3));
}

TEST(ReplayPlayerTest, LogChecksSeeEveryLevelInOrderAndEachLineOnce) {
  NullBackend backend(BackendOptions{});
  long frame = 0;
  // After frame 1 the two expect-log steps use up both lines. That is why "expect-no-log first"
  // then passes although such a line was logged: it looks only at what follows the last match.
  ReplayPlayer player(
      backend,
      Parse("wait 1\nexpect-log first\nexpect-log second\nexpect-no-log first\nexpect-no-error\n"
            "wait 1\nexpect-log first\n"),
      [&] { return frame; });
  // The console keeps only errors; the replay still sees the rest.
  log::SetMinimumLevel(LogLevel::Error);
  log::Info("the first line");
  log::Warning("the second line");
  frame = 1;
  EXPECT_TRUE(player.AfterFrame(1)) << player.Failure();
  log::Info("a third line");
  frame = 2;
  // Only "a third line" is left to search, so the second "expect-log first" fails.
  EXPECT_FALSE(player.AfterFrame(2));
  log::SetMinimumLevel(LogLevel::Info);
  EXPECT_EQ(
      player.Failure(),
      "replay line 7 (expect-log first) failed after frame 2: no log line since the last one matched has it");
  EXPECT_FALSE(player.Finish());
}

TEST(ReplayPlayerTest, AnErrorLineFailsExpectNoError) {
  NullBackend backend(BackendOptions{});
  long frame = 0;
  // Each check covers one frame: the warning comes before the first and passes, the error before
  // the second and fails it.
  ReplayPlayer player(backend, Parse("wait 1\nexpect-no-error\nwait 1\nexpect-no-error\n"),
                      [&] { return frame; });
  log::Warning("a warning is no error");
  frame = 1;
  EXPECT_TRUE(player.AfterFrame(1)) << player.Failure();
  log::Error("the deal table is damaged");
  frame = 2;
  EXPECT_FALSE(player.AfterFrame(2));
  // The message names the script line, the frame and the log line at fault, so a failed replay can
  // be understood without running it again.
  EXPECT_EQ(
      player.Failure(),
      "replay line 4 (expect-no-error) failed after frame 2: a log line has it: 'the deal table is damaged'");
}

}  // namespace
}  // namespace engine
