/*
 * Turns replay text into a list of steps with frame numbers, and writes input events back as lines
 * of the same language. The parser keeps a cursor of frames already run: an event goes to the
 * frame after it, and a check belongs to the frame it stands on. Waits, gestures and frame numbers
 * move the cursor forward, never back, so events and checks come out in the order they are due.
 * Parsing stops at the first bad line, whose number and text go into the error. The key table
 * serves both directions.
 */
#include "engine/input/ReplayScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include "engine/time/Clock.h"

namespace engine {
namespace {

// A key missing here can be neither played nor recorded. Lookups take the first match, so keys and
// names should each appear once.
constexpr std::array<std::pair<Key, std::string_view>, 9> kKeyNames{{
    {Key::Unknown, "unknown"},
    {Key::Escape, "escape"},
    {Key::Back, "back"},
    {Key::Z, "z"},
    {Key::H, "h"},
    {Key::N, "n"},
    {Key::F2, "f2"},
    {Key::Enter, "enter"},
    {Key::Space, "space"},
}};

// The message in Advance spells this number out, so the two have to change together. The same
// holds for kMaxDragSteps and the drag message.
constexpr long kMaxFrames = 100'000'000;
constexpr int kMaxDragSteps = 1000;

// Dropping '\r' lets files with Windows line ends parse like others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of `s` (a "quoted phrase" counts as one word) and what follows it.
std::pair<std::string, std::string_view> SplitWord(std::string_view s) {
  // `"Main Menu" shown` gives the word Main Menu and the rest shown. With no closing quote the
  // text is split at the first blank and the quote stays in the word.
  s = Trim(s);
  if (!s.empty() && s.front() == '"') {
    const auto close = s.find('"', 1);
    if (close != std::string_view::npos)
      return {std::string(s.substr(1, close - 1)), Trim(s.substr(close + 1))};
  }
  const auto end = s.find_first_of(" \t");
  if (end == std::string_view::npos) return {std::string(s), {}};
  return {std::string(s.substr(0, end)), Trim(s.substr(end))};
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  // An empty word alone does not end the loop, since an empty quoted phrase may have more words
  // after it.
  for (auto [word, rest] = SplitWord(s); !word.empty() || !rest.empty();
       std::tie(word, rest) = SplitWord(rest))
    words.push_back(word);
  return words;
}

// The whole text must be a number, so "12px" is refused. from_chars also reads "inf" and "nan",
// which the isfinite test turns away before they can become coordinates.
std::optional<float> Number(const std::string& text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Accepts 0 to max. Empty text, a sign of plus, trailing characters and values too large for long
// all give nullopt.
std::optional<long> Count(const std::string& text, long max) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

// A canvas side: 16 to 16384 pixels.
bool Side(const std::string& text, float& out) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 16 || value > 16384) return false;
  out = static_cast<float>(value);
  return true;
}

// Keeps six significant digits: 1234.567 becomes 1234.57.
std::string FormatNumber(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

// Holds the state of a single parse. Run moves the result out at the end, so a new text needs a
// new Parser.
class Parser {
 public:
  ReplayParseResult Run(std::string_view text) {
    // A byte-order mark, as some editors write one, is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty() && result_.ok()) {
      const auto end = text.find('\n');
      line_ = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      // Blank lines and comments are counted too, so that errors show the number an editor shows.
      ++lineNumber;
      line_ = Trim(line_);
      if (line_.empty() || line_.front() == '#') continue;
      lineNumber_ = lineNumber;
      ParseLine(line_);
    }
    // An event does not move the cursor, so its frame may lie beyond it. A script of one "down 5
    // 5" has cursor 0 and last event frame 1, and must run 1 frame for the event to be played.
    result_.script.frames = std::max(cursor_, lastEventFrame_);
    return std::move(result_);
  }

 private:
  // Keeps the first error. Code that goes on for a moment after a failure cannot overwrite it.
  void Fail(const std::string& why) {
    if (result_.ok())
      result_.error = "line " + std::to_string(lineNumber_) + ": " + why + ": '" + std::string(line_) + "'";
  }

  // Sleeps count as events here, so a check written after one waits for the longer frame to run.
  // Callers fill in the rest of the step through the reference before adding another.
  ReplayStep& Add(ReplayStep::Kind kind, long frame) {
    if (kind == ReplayStep::Kind::Event || kind == ReplayStep::Kind::NodeEvent ||
        kind == ReplayStep::Kind::Sleep)
      lastEventFrame_ = std::max(lastEventFrame_, frame);
    ReplayStep& step = result_.script.steps.emplace_back();
    step.kind = kind;
    step.frame = frame;
    step.line = lineNumber_;
    step.source = std::string(line_);
    return step;
  }
  void AddEvent(const InputEvent& e, long frame) { Add(ReplayStep::Kind::Event, frame).event = e; }
  // A check sees the events written before it: the frame that takes them runs first.
  ReplayStep& AddCheck(ReplayStep::Kind kind) {
    // After "down 5 5" at cursor 0, a check moves the cursor to 1 and is due after frame 1. The
    // next event then goes to frame 2.
    cursor_ = std::max(cursor_, lastEventFrame_);
    return Add(kind, cursor_);
  }

  void Advance(long frames) {
    // With the cursor at 99999990, "wait 20" fails because 10 frames are left.
    if (frames > kMaxFrames - cursor_) return Fail("the replay would run more than 100000000 frames");
    cursor_ += frames;
  }

  void ParseLine(std::string_view line) {
    auto [word, rest] = SplitWord(line);
    // "@5 down 1 2" puts the cursor at 4, so the event goes to frame 5, and another "@5" line may
    // follow for the same frame. Later lines carry on from there. Gestures are not accepted after
    // '@', as they spread over several frames.
    if (word.size() > 1 && word.front() == '@') {
      auto frame = Count(word.substr(1), kMaxFrames);
      if (!frame || *frame < 1) return Fail("'@' needs a frame number from 1");
      if (*frame - 1 < cursor_) return Fail("frame " + word.substr(1) + " is before the frames already run");
      cursor_ = *frame - 1;
      auto [event, args] = SplitWord(rest);
      if (!ParseEvent(event, Words(args)))
        Fail("'@N' is followed by an event (down, move, up, wheel, key, resize, pause, resume, quit)");
      return;
    }
    // Each of these returns false when the word is not its own, which passes the line to the next.
    // A line that is recognised but malformed returns true with the error set, so the search ends
    // there.
    if (Header(word, rest) || ParseEvent(word, Words(rest)) || Gesture(word, rest) || Check(word, rest))
      return;
    if (result_.ok()) Fail("unknown step '" + word + "'");
  }

  // `return Fail(...), true` reports the error and still marks the word as recognised. Despite the
  // name, wait, sleep and frame are handled here too and may stand anywhere in the script.
  bool Header(const std::string& word, std::string_view rest) {
    ReplayScript& s = result_.script;
    if (word == "seed") {
      auto seed = Count(std::string(rest), std::numeric_limits<long>::max());
      if (!seed) Fail("seed needs a whole number");
      s.seed = seed.value_or(0);
    } else if (word == "now") {
      std::string text(rest);
      if (!ParseDateTime(text)) Fail("now needs 'YYYY-MM-DD HH:MM:SS'");
      s.now = text;
    } else if (word == "size") {
      auto words = Words(rest);
      // "1280x720" splits at index 4 into 1280 and 720. Without an x the position is npos, and the
      // test below stops before it cuts the word.
      const auto x = words.size() == 1 ? words[0].find_first_of("xX") : std::string::npos;
      Vec2 size;
      if (x == std::string::npos || !Side(words[0].substr(0, x), size.x) ||
          !Side(words[0].substr(x + 1), size.y))
        return Fail("size needs WIDTHxHEIGHT (16 to 16384 pixels each)"), true;
      s.size = size;
    } else if (word == "wait") {
      auto n = Count(std::string(rest), kMaxFrames);
      if (!n) return Fail("wait needs a number of frames"), true;
      Advance(*n);
    } else if (word == "sleep") {
      // Time passing between two frames, as while the idle loop sleeps: the next frame's
      // step is that much longer. Up to a year.
      auto seconds = Number(std::string(rest));
      if (!seconds || *seconds < 0 || *seconds > 366 * 86400)
        return Fail("sleep needs seconds (0 to a year)"), true;
      // The cursor stays where it is: after "wait 3", the sleep belongs to frame 4, and so does an
      // event on the next line.
      Add(ReplayStep::Kind::Sleep, cursor_ + 1).seconds = *seconds;
    } else if (word == "frame") {
      auto n = Count(std::string(rest), kMaxFrames);
      if (!n) return Fail("frame needs a frame number"), true;
      if (*n < cursor_) return Fail("frame " + std::string(rest) + " is before the frames already run"), true;
      // The number counts frames already run, so after "frame 10" an event goes to frame 11, while
      // "@10" would put it in frame 10.
      cursor_ = *n;
    } else {
      return false;
    }
    return true;
  }

  // A raw event, handed to the engine in the next frame. False when `word` names none;
  // a malformed event fails the parse (and returns true).
  bool ParseEvent(const std::string& word, const std::vector<std::string>& args) {
    using Type = InputEvent::Type;
    static const std::map<std::string, Type> kPointer{
        {"down", Type::PointerDown}, {"move", Type::PointerMove}, {"up", Type::PointerUp}};
    static const std::map<std::string, Type> kBare{
        {"pause", Type::Paused}, {"resume", Type::Resumed}, {"quit", Type::Quit}};
    InputEvent e;
    if (auto p = kPointer.find(word); p != kPointer.end()) {
      if (!Point(args, 0, e.position) || args.size() > 3) return Fail(word + " needs X Y [POINTER]"), true;
      // Without a third argument the event belongs to pointer 0, the mouse.
      auto pointer = args.size() == 3 ? Count(args[2], 10) : std::optional<long>(0);
      if (!pointer) return Fail("the pointer is 0 (mouse) or a finger 1 to 10"), true;
      e.type = p->second;
      e.pointerId = static_cast<int>(*pointer);
    } else if (auto b = kBare.find(word); b != kBare.end()) {
      if (!args.empty()) return Fail(word + " takes nothing after it"), true;
      e.type = b->second;
    } else if (word == "wheel") {
      if (args.size() != 4 || !Point(args, 0, e.position) || !Point(args, 2, e.wheel))
        return Fail("wheel needs X Y DX DY"), true;
      e.type = Type::Wheel;
    } else if (word == "resize") {
      if (args.size() != 2 || !Side(args[0], e.size.x) || !Side(args[1], e.size.y))
        return Fail("resize needs WIDTH HEIGHT (16 to 16384 pixels each)"), true;
      e.type = Type::WindowResized;
    } else if (word == "key") {
      if (args.size() != 1 || !KeyChord(args[0], e)) return Fail("key needs [ctrl+][shift+][alt+]NAME"), true;
      e.type = Type::KeyDown;
    } else {
      return false;
    }
    // The cursor is not moved, so raw events on successive lines share a frame until a wait, a
    // check or a gesture comes between them.
    AddEvent(e, cursor_ + 1);
    return true;
  }

  // Reads two numbers starting at index `at`. `out` is written only when both are valid.
  bool Point(const std::vector<std::string>& args, std::size_t at, Vec2& out) {
    if (args.size() < at + 2) return false;
    auto x = Number(args[at]), y = Number(args[at + 1]);
    if (!x || !y) return false;
    out = {*x, *y};
    return true;
  }

  // Peels modifiers off the front in whatever order they come: "ctrl+shift+z" sets ctrl, then
  // shift, and leaves "z" for the key table. A plus at the very end is not a separator, so "ctrl+"
  // fails as a name. The name "unknown" is in the table but refused here, as it stands for no key
  // to press.
  static bool KeyChord(std::string_view chord, InputEvent& e) {
    for (;;) {
      const auto plus = chord.find('+');
      if (plus == std::string_view::npos || plus + 1 == chord.size()) break;
      const std::string_view mod = chord.substr(0, plus);
      if (mod == "ctrl")
        e.modifiers.ctrl = true;
      else if (mod == "shift")
        e.modifiers.shift = true;
      else if (mod == "alt")
        e.modifiers.alt = true;
      else
        return false;
      chord.remove_prefix(plus + 1);
    }
    auto key = KeyFromName(chord);
    if (!key || *key == Key::Unknown) return false;
    e.key = *key;
    return true;
  }

  // Presses that take frames: each event of the gesture gets a frame of its own.
  bool Gesture(const std::string& word, std::string_view rest) {
    using Type = InputEvent::Type;
    if (word == "tap") {
      const auto args = Words(rest);
      Vec2 at;
      // Two numbers are a position; a single word is a node, so a node name with spaces has to be
      // quoted.
      if (args.size() == 2 && Point(args, 0, at)) {
        PointerAt(Type::PointerDown, at);
        PointerAt(Type::PointerUp, at);
        return true;
      }
      if (args.size() != 1) return Fail("tap needs X Y or a node"), true;
      for (Type type : {Type::PointerDown, Type::PointerUp}) {
        // The position is left open, as the node can be found only while the game runs. Press and
        // release are separate steps, and the player works out the position for both.
        ReplayStep& step = Add(ReplayStep::Kind::NodeEvent, cursor_ + 1);
        step.event.type = type;
        step.node = args[0];
        Advance(1);
      }
      return true;
    }
    if (word == "drag") {
      const auto args = Words(rest);
      Vec2 from, to;
      auto steps = args.size() == 5 ? Count(args[4], kMaxDragSteps) : std::optional<long>(10);
      if ((args.size() != 4 && args.size() != 5) || !Point(args, 0, from) || !Point(args, 2, to) || !steps ||
          *steps < 1)
        return Fail("drag needs X1 Y1 X2 Y2 [STEPS from 1 to 1000]"), true;
      PointerAt(Type::PointerDown, from);
      // Moves start one step away from `from` and end at `to`. A drag from 0 to 100 in 4 steps
      // moves to 25, 50, 75 and 100, and takes 6 frames with the press and the release. Moves
      // sharing a frame would be merged into one drag step by the input system.
      for (long i = 1; i <= *steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(*steps);
        PointerAt(Type::PointerMove, from + (to - from) * t);
      }
      PointerAt(Type::PointerUp, to);
      return true;
    }
    return false;
  }

  void PointerAt(InputEvent::Type type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    AddEvent(e, cursor_ + 1);
    Advance(1);
  }

  bool Check(const std::string& word, std::string_view rest) {
    using Kind = ReplayStep::Kind;
    static const std::map<std::string, Kind> kText{{"shot", Kind::Shot},
                                                   {"dump-nodes", Kind::DumpNodes},
                                                   {"expect-log", Kind::ExpectLog},
                                                   {"expect-no-log", Kind::ExpectNoLog}};
    if (auto k = kText.find(word); k != kText.end()) {
      if (rest.empty())
        return Fail(word + (k->second == Kind::Shot || k->second == Kind::DumpNodes ? " needs a file name"
                                                                                    : " needs a text")),
               true;
      // The rest of the line is taken as it stands, blanks and quotes included, so a text to
      // search for should not be quoted.
      AddCheck(k->second).text = std::string(rest);
      return true;
    }
    if (word == "store" || word == "store-int") {
      auto [key, value] = SplitWord(rest);
      if (key.empty() || value.empty()) return Fail(word + " needs a key and a value"), true;
      // Store steps are all written before the first frame whatever their place in the script, so
      // one placed after a wait, a sleep or an event is refused.
      if (cursor_ > 0 || lastEventFrame_ > 0)
        return Fail(word + " sets up the store before the game starts, ahead of every frame and event"), true;
      // Count takes no negative numbers, so the minus is cut off and the digits are tested alone.
      // "-12" passes and "--12" does not. The player relies on this when it converts the text.
      if (word == "store-int" && !Count(std::string(value), std::numeric_limits<long>::max()) &&
          !(value.front() == '-' && Count(std::string(value.substr(1)), std::numeric_limits<long>::max())))
        return Fail("store-int needs a whole number"), true;
      ReplayStep& step = Add(Kind::SetStore, 0);
      step.key = key;
      step.text = std::string(value);
      // Tells the player to store an integer rather than a text.
      step.hasValue = word == "store-int";
      return true;
    }
    if (word == "expect-store-contains") {
      auto [key, value] = SplitWord(rest);
      if (key.empty() || value.empty()) return Fail(word + " needs a key and a text"), true;
      ReplayStep& step = AddCheck(Kind::ExpectStoreContains);
      step.key = key;
      step.text = std::string(value);
      return true;
    }
    if (word == "expect-store" || word == "expect-no-store") {
      auto [key, value] = SplitWord(rest);
      if (key.empty()) return Fail(word + " needs a key"), true;
      if (word == "expect-no-store" && !value.empty()) return Fail("expect-no-store takes only a key"), true;
      ReplayStep& step = AddCheck(word == "expect-store" ? Kind::ExpectStore : Kind::ExpectNoStore);
      step.key = key;
      // Here the flag means that a value was given. "expect-store coins" asks for the key,
      // "expect-store coins 5" for its value as well.
      step.hasValue = !value.empty();
      step.text = std::string(value);
      return true;
    }
    if (word == "expect-no-error") {
      if (!rest.empty()) return Fail("expect-no-error takes nothing after it"), true;
      AddCheck(Kind::ExpectNoError);
      return true;
    }
    if (word == "expect-inside") {
      auto [node, extra] = SplitWord(rest);
      if (node.empty() || !extra.empty()) return Fail("expect-inside needs a node"), true;
      AddCheck(Kind::ExpectInside).node = node;
      return true;
    }
    if (word == "expect-node" || word == "expect-text") {
      // Quotes are removed from the node but not from the value, which runs to the end of the
      // line.
      auto [node, value] = SplitWord(rest);
      if (node.empty() || value.empty())
        return Fail(word + " needs a node and " +
                    (word == "expect-node" ? "shown, hidden or missing" : "a text")),
               true;
      if (word == "expect-node" && value != "shown" && value != "hidden" && value != "missing")
        return Fail("expect-node needs shown, hidden or missing"), true;
      ReplayStep& step = AddCheck(word == "expect-node" ? Kind::ExpectNode : Kind::ExpectText);
      step.node = node;
      step.text = std::string(value);
      return true;
    }
    return false;
  }

  ReplayParseResult result_;
  // Frames already run at this point of the script.
  long cursor_ = 0;
  // The latest frame holding an event or a sleep, which may be ahead of cursor_.
  long lastEventFrame_ = 0;
  int lineNumber_ = 0;
  std::string_view line_;
};

}  // namespace

bool ReplayScript::HasShots() const {
  for (const ReplayStep& step : steps)
    if (step.kind == ReplayStep::Kind::Shot) return true;
  return false;
}

ReplayParseResult ParseReplay(std::string_view text) {
  return Parser().Run(text);
}

// Writes a line that ParseEvent reads, without a frame number: the caller has to add the timing. A
// key without a name gives an empty line, and so do event types the switch does not list, so empty
// results need handling.
std::string FormatReplayEvent(const InputEvent& e) {
  using Type = InputEvent::Type;
  auto point = [](Vec2 p) { return FormatNumber(p.x) + " " + FormatNumber(p.y); };
  auto pointer = [&](const char* name) {
    std::string line = std::string(name) + " " + point(e.position);
    // Pointer 0 is left out, as the parser assumes it: finger 2 at 10, 20 gives "down 10 20 2",
    // the mouse "down 10 20".
    if (e.pointerId != 0) line += " " + std::to_string(e.pointerId);
    return line;
  };
  switch (e.type) {
    case Type::PointerDown:
      return pointer("down");
    case Type::PointerMove:
      return pointer("move");
    case Type::PointerUp:
      return pointer("up");
    case Type::Wheel:
      return "wheel " + point(e.position) + " " + point(e.wheel);
    case Type::WindowResized:
      // Sides are rounded to whole pixels, because the parser takes no fractions for them.
      return "resize " + std::to_string(std::lround(e.size.x)) + " " + std::to_string(std::lround(e.size.y));
    case Type::Paused:
      return "pause";
    case Type::Resumed:
      return "resume";
    case Type::Quit:
      return "quit";
    case Type::KeyDown: {
      if (e.key == Key::Unknown) return {};
      std::string chord;
      if (e.modifiers.ctrl) chord += "ctrl+";
      if (e.modifiers.shift) chord += "shift+";
      if (e.modifiers.alt) chord += "alt+";
      return "key " + chord + std::string(KeyName(e.key));
    }
  }
  return {};
}

// A key outside the table gives the same name as Key::Unknown, so the name does not always lead
// back to the key.
std::string_view KeyName(Key key) {
  for (const auto& [k, name] : kKeyNames)
    if (k == key) return name;
  return "unknown";
}

// Names are matched exactly, in lower case: "Z" is not found. "unknown" gives Key::Unknown rather
// than nullopt, so a caller that needs a real key has to test for it.
std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& [k, n] : kKeyNames)
    if (n == name) return k;
  return std::nullopt;
}

}  // namespace engine
