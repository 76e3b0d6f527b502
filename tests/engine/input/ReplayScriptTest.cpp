// The replay text format: where each step lands in frames, that recorded events read
// back as they were, and that a bad line is refused with its number and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ReplayScript.h"

namespace engine {
namespace {

using Kind = ReplayStep::Kind;
using Type = InputEvent::Type;

// The parser's message is shown on failure, so a test that breaks here tells which script line was
// refused.
ReplayScript Parse(const std::string& text) {
  ReplayParseResult r = ParseReplay(text);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.script;
}

// The cursor counts the frames already run. An event goes into the next frame and a check comes
// after the last one: after "wait 10" the log check has frame 10 and the tap goes down in 11. A
// tap or drag moves the cursor past its own frames, but a single key does not, so both "@20"
// events share frame 20. A check that follows such a key waits for the key's frame, here 22 and
// not 21.
TEST(ReplayScriptTest, StepsLandInTheFramesAfterTheCursor) {
  ReplayScript s = Parse(
      "\xEF\xBB\xBF# a comment after a byte-order mark, then a blank line\r\n"
      "\n"
      "size 1280x720\n"
      "now 2027-01-04 08:00:00\n"
      "seed 42\n"
      "key ctrl+z\n"         // frame 1
      "wait 10\n"            // 10 frames run
      "expect-log dealt\n"   // after frame 10
      "tap 5.5 6\n"          // down in 11, up in 12
      "drag 0 0 100 50 2\n"  // down 13, moves 14 and 15, up 16
      "@20 up 1 2 3\n"       // frame 20: 19 frames have run
      "@20 quit\n"
      "tap \"Bottom Bar/Undo\"\n"  // down 20 too, up 21
      "key h\n"                    // frame 22
      "expect-node Undo shown\n"   // after frame 22, which takes the key
      "frame 30\n"
      "expect-store Stats {\"moves\": 1}\n");
  // The size, now and seed lines fill the script itself and leave no step, so step 0 below is the
  // key press.
  EXPECT_EQ(s.size, Vec2(1280, 720));
  EXPECT_EQ(s.now, "2027-01-04 08:00:00");
  EXPECT_EQ(s.seed, 42u);
  // The total is set by "frame 30", not by the last event in frame 22.
  EXPECT_EQ(s.frames, 30);

  // For the checks the type is left empty and is not compared, as only event steps carry an input
  // event.
  struct Expected {
    Kind kind;
    long frame;
    Type type;
  };
  const std::vector<Expected> expected{
      {Kind::Event, 1, Type::KeyDown},
      {Kind::ExpectLog, 10, {}},
      {Kind::Event, 11, Type::PointerDown},
      {Kind::Event, 12, Type::PointerUp},
      {Kind::Event, 13, Type::PointerDown},
      {Kind::Event, 14, Type::PointerMove},
      {Kind::Event, 15, Type::PointerMove},
      {Kind::Event, 16, Type::PointerUp},
      {Kind::Event, 20, Type::PointerUp},
      {Kind::Event, 20, Type::Quit},
      {Kind::NodeEvent, 20, Type::PointerDown},
      {Kind::NodeEvent, 21, Type::PointerUp},
      {Kind::Event, 22, Type::KeyDown},
      {Kind::ExpectNode, 22, {}},
      {Kind::ExpectStore, 30, {}},
  };
  // Fatal on purpose: the loop indexes the parsed steps by the expected count.
  ASSERT_EQ(s.steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Adds the index and the script text to a failure, as the line of the check is the same for
    // all steps.
    SCOPED_TRACE("step " + std::to_string(i) + ": " + s.steps[i].source);
    EXPECT_EQ(s.steps[i].kind, expected[i].kind);
    EXPECT_EQ(s.steps[i].frame, expected[i].frame);
    if (expected[i].kind == Kind::Event || expected[i].kind == Kind::NodeEvent) {
      EXPECT_EQ(s.steps[i].event.type, expected[i].type);
    }
  }
  EXPECT_TRUE(s.steps[0].event.modifiers.ctrl);
  EXPECT_EQ(s.steps[0].event.key, Key::Z);
  EXPECT_EQ(s.steps[2].event.position, Vec2(5.5f, 6));
  // Two steps divide the drag from (0, 0) to (100, 50) in halves, so the first move stands at (50,
  // 25).
  EXPECT_EQ(s.steps[5].event.position, Vec2(50, 25));  // half way along the drag
  // In "up 1 2 3" the first two numbers are the position and the third is the pointer.
  EXPECT_EQ(s.steps[8].event.pointerId, 3);
  // The quotes let a node name contain a space and are not part of it.
  EXPECT_EQ(s.steps[10].node, "Bottom Bar/Undo");
  // The first word is the key; the rest of the line is the text, with its quotes and inner space
  // kept.
  EXPECT_EQ(s.steps[14].key, "Stats");
  EXPECT_EQ(s.steps[14].text, "{\"moves\": 1}");
  // Comments, blank lines and settings count too, so the number matches what an editor shows.
  EXPECT_EQ(s.steps[14].line, 17);
}

// Writes each event as text, parses the text and compares field by field, so formatter and parser
// have to be changed together.
TEST(ReplayScriptTest, RecordedEventsReadBackAsTheyWere) {
  // Each event sets only some of its fields. The others are compared too, so the parser has to
  // leave at its default whatever the text does not mention.
  std::vector<InputEvent> events(9);
  events[0].type = Type::PointerDown;
  // The fraction .25 is exact in binary, so it can be compared for equality after the trip through
  // text.
  events[0].position = {360.25f, 1000};
  events[1].type = Type::PointerMove;
  events[1].position = {-3, 7};
  // A pointer other than the default shows that the number is written out and read back.
  events[1].pointerId = 2;
  events[2].type = Type::PointerUp;
  events[3].type = Type::Wheel;
  events[3].position = {10, 20};
  events[3].wheel = {0, -1.5f};
  events[4].type = Type::KeyDown;
  events[4].key = Key::F2;
  events[5].type = Type::KeyDown;
  events[5].key = Key::Escape;
  // All three modifiers at once: the text has to carry every prefix, and the parser has to accept
  // them together.
  events[5].modifiers = {true, true, true};
  events[6].type = Type::WindowResized;
  events[6].size = {1280, 900};
  events[7].type = Type::Paused;
  events[8].type = Type::Resumed;
  std::string text;
  for (std::size_t i = 0; i < events.size(); ++i)
    text += "@" + std::to_string(i + 1) + " " + FormatReplayEvent(events[i]) + "\n";
  // Event i was written with the prefix "@" and i + 1, because frames count from 1.
  ReplayScript s = Parse(text);
  // Prints the whole generated script when a line was dropped or split in two.
  ASSERT_EQ(s.steps.size(), events.size()) << text;
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(s.steps[i].source);
    const InputEvent& e = s.steps[i].event;
    EXPECT_EQ(s.steps[i].frame, static_cast<long>(i + 1));
    EXPECT_EQ(e.type, events[i].type);
    EXPECT_EQ(e.position, events[i].position);
    EXPECT_EQ(e.pointerId, events[i].pointerId);
    EXPECT_EQ(e.wheel, events[i].wheel);
    EXPECT_EQ(e.size, events[i].size);
    EXPECT_EQ(e.key, events[i].key);
    EXPECT_EQ(e.modifiers.ctrl, events[i].modifiers.ctrl);
    EXPECT_EQ(e.modifiers.shift, events[i].modifiers.shift);
    EXPECT_EQ(e.modifiers.alt, events[i].modifiers.alt);
  }
  InputEvent unknownKey;
  unknownKey.type = Type::KeyDown;
  EXPECT_EQ(FormatReplayEvent(unknownKey), "");  // nothing a replay could press
}

// Each message has three parts: the line number, the reason and the refused line in quotes. Cases
// with two lines show that the number counts from the start of the text and that an earlier line
// can make a later one wrong: after "wait 10", frame 5 has already run.
TEST(ReplayScriptTest, RefusesABadLineNamingItsNumberAndText) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"wait 5\nclick 1 2\n", "line 2: unknown step 'click': 'click 1 2'"},
           {"down 1\n", "line 1: down needs X Y [POINTER]: 'down 1'"},
           {"down 1 2 11\n", "line 1: the pointer is 0 (mouse) or a finger 1 to 10: 'down 1 2 11'"},
           {"move x 2\n", "line 1: move needs X Y [POINTER]: 'move x 2'"},
           {"up 1 nan\n", "line 1: up needs X Y [POINTER]: 'up 1 nan'"},
           {"wait -1\n", "line 1: wait needs a number of frames: 'wait -1'"},
           {"wait\n", "line 1: wait needs a number of frames: 'wait'"},
           {"wait 10\n@5 quit\n", "line 2: frame 5 is before the frames already run: '@5 quit'"},
           {"wait 10\nframe 3\n", "line 2: frame 3 is before the frames already run: 'frame 3'"},
           {"@0 quit\n", "line 1: '@' needs a frame number from 1: '@0 quit'"},
           {"@3 shot a.png\n",
            "line 1: '@N' is followed by an event (down, move, up, wheel, key, resize, pause, resume, quit): "
            "'@3 "
            "shot a.png'"},
           {"key ctrl+\n", "line 1: key needs [ctrl+][shift+][alt+]NAME: 'key ctrl+'"},
           {"key meta+z\n", "line 1: key needs [ctrl+][shift+][alt+]NAME: 'key meta+z'"},
           {"key unknown\n", "line 1: key needs [ctrl+][shift+][alt+]NAME: 'key unknown'"},
           {"resize 10 900\n",
            "line 1: resize needs WIDTH HEIGHT (16 to 16384 pixels each): 'resize 10 900'"},
           {"quit now\n", "line 1: quit takes nothing after it: 'quit now'"},
           {"wheel 1 2 3\n", "line 1: wheel needs X Y DX DY: 'wheel 1 2 3'"},
           {"tap\n", "line 1: tap needs X Y or a node: 'tap'"},
           {"drag 1 2 3 4 0\n", "line 1: drag needs X1 Y1 X2 Y2 [STEPS from 1 to 1000]: 'drag 1 2 3 4 0'"},
           {"shot\n", "line 1: shot needs a file name: 'shot'"},
           {"dump-nodes\n", "line 1: dump-nodes needs a file name: 'dump-nodes'"},
           {"expect-log\n", "line 1: expect-log needs a text: 'expect-log'"},
           {"expect-node Undo visible\n",
            "line 1: expect-node needs shown, hidden or missing: 'expect-node Undo visible'"},
           {"sleep -1\n", "line 1: sleep needs seconds (0 to a year): 'sleep -1'"},
           {"sleep 1e9\n", "line 1: sleep needs seconds (0 to a year): 'sleep 1e9'"},
           {"expect-no-error now\n", "line 1: expect-no-error takes nothing after it: 'expect-no-error now'"},
           {"expect-inside\n", "line 1: expect-inside needs a node: 'expect-inside'"},
           {"expect-text Undo\n", "line 1: expect-text needs a node and a text: 'expect-text Undo'"},
           {"expect-no-store a b\n", "line 1: expect-no-store takes only a key: 'expect-no-store a b'"},
           {"now 2027-13-01 00:00:00\n",
            "line 1: now needs 'YYYY-MM-DD HH:MM:SS': 'now 2027-13-01 00:00:00'"},
           {"seed many\n", "line 1: seed needs a whole number: 'seed many'"},
           {"wait 1\nstore Stats {}\n",
            "line 2: store sets up the store before the game starts, ahead of every frame and event: 'store "
            "Stats {}'"},
           {"store Stats\n", "line 1: store needs a key and a value: 'store Stats'"},
           {"store-int sound on\n", "line 1: store-int needs a whole number: 'store-int sound on'"},
           {"expect-store-contains Stats\n",
            "line 1: expect-store-contains needs a key and a text: 'expect-store-contains Stats'"},
           {"size 720\n", "line 1: size needs WIDTHxHEIGHT (16 to 16384 pixels each): 'size 720'"},
           {"wait 99999999\nwait 99999999\n",
            "line 2: the replay would run more than 100000000 frames: 'wait 99999999'"},
       }) {
    // Calls the parser directly, because the Parse helper would report each expected refusal as a
    // failure.
    ReplayParseResult r = ParseReplay(c.text);
    // The whole message is compared, so a new wording in the parser needs the same change in the
    // table.
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace engine
