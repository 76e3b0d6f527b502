// The replay text format: input events by frame, frame stepping, and checks, one step
// a line, written by the recorder or by hand (docs/replay.md describes every step).
//
// The script keeps a cursor: the number of frames run so far. An event is handed to the
// engine in the frame after the cursor; `wait N` runs N frames; "@N <event>" puts an
// event into frame N (recordings use it); a gesture (`tap`, `drag`) runs the frames its
// presses take. A check runs once the frames before it have run, including the frame
// that takes the events written before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct ReplayStep {
  enum class Kind {
    Event,          // `event` as the backend would deliver it
    NodeEvent,      // a pointer event at the centre of the node `node` (tap NODE)
    Shot,           // a PNG of the frame: `text` is the file
    DumpNodes,      // the shown nodes and where they lie on the canvas, to the file `text`
    ExpectLog,      // some log line since the last matched one contains `text`
    ExpectNoLog,    // no log line since the last matched one contains `text`
    ExpectNoError,  // no error line since the last matched one
    ExpectStore,    // the store holds `key` (with the value `text` when `hasValue`)
    ExpectNoStore,
    ExpectNode,           // `node` is in the state named by `text`: shown, hidden or missing
    ExpectText,           // the text shown by `node` is `text`
    ExpectInside,         // `node` is shown and its rectangle lies on the canvas
    ExpectStoreContains,  // the value under `key` contains `text`
    Sleep,                // `seconds` more pass before the frame `frame` (its time step is that much longer)
    SetStore,             // before the game starts: `key` holds `text` (an integer when `hasValue`)
  };
  Kind kind = Kind::Event;
  long frame = 0;      // events: the frame that receives them; checks: run after this frame
  int line = 0;        // 1-based line in the file, for messages
  std::string source;  // the line as written
  InputEvent event;
  std::string node;
  std::string key;
  std::string text;
  bool hasValue = false;
  double seconds = 0;
};

struct ReplayScript {
  std::vector<ReplayStep> steps;  // in frame order; file order within a frame
  long frames = 0;                // frames the replay runs (the cursor at the end)
  // Header lines: what the recording ran with (the command line may override them).
  std::optional<Vec2> size;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> now;

  bool HasShots() const;
};

struct ReplayParseResult {
  ReplayScript script;
  std::string error;  // "line N: ..." naming the line and its text; empty when parsed
  bool ok() const { return error.empty(); }
};

ReplayParseResult ParseReplay(std::string_view text);

// One event as a step line without its frame ("down 120 455", "key ctrl+z"); empty for
// event types the format does not carry.
std::string FormatReplayEvent(const InputEvent& event);

// Key names as the format writes them ("z", "f2", "escape"); Unknown is "unknown".
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
