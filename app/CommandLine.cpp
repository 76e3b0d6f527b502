/*
 * Turns the program's arguments into a CommandLine, or into an error text that ends the parsing.
 * One loop splits off an inline "=value" and matches the flag against a chain of branches, which
 * fetch or refuse a value through two small lambdas. Numbers and sizes must parse as a whole or
 * are refused. The first error stops the loop with some options already filled, so callers check
 * ok() before using them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <optional>

#include "engine/time/Clock.h"

namespace app {
namespace {

// std::from_chars stops at the first character it cannot use, so the end pointer must reach the
// end of the text: "12px" yields 12 but is refused. Empty text, a leading space or plus sign,
// zero, negatives and values above max or too large for an int are refused too.
std::optional<int> ParsePositive(const std::string& text, int max) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > max)
    return std::nullopt;
  return value;
}

// The largest canvas: what the renderers can hold, and a frame that still draws in a
// fraction of a second (16384x16384 took 2.2 GB and most of a second per frame).
constexpr int kMaxSide = 8192;
// This is 33,554,432 pixels: 8192x4096 just fits, while 8192x8192 is refused although each side
// alone is allowed.
constexpr long kMaxPixels = 32L * 1024 * 1024;

// "WxH" with both sides between 16 and kMaxSide pixels and at most kMaxPixels in all.
bool ParseSize(const std::string& text, int& width, int& height) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // "720x1280" splits at index 3 into 720 and 1280; a second x, as in "20x30x40", stays in the
  // right part and fails to parse there.
  auto w = ParsePositive(text.substr(0, x), kMaxSide);
  auto h = ParsePositive(text.substr(x + 1), kMaxSide);
  if (!w || !h || *w < 16 || *h < 16 || static_cast<long>(*w) * *h > kMaxPixels) return false;
  // Written only after every check passed, so a refused size leaves the caller's values alone.
  width = *w;
  height = *h;
  return true;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  CommandLine& o = result.options;
  for (std::size_t i = 0; i < args.size() && result.ok(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Only long flags are split, at the first '=': "--dump-store=a=b" gives the value "a=b", while
    // "-v=1" stays whole and ends as an unknown option.
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    // Moves i past a value taken from the next argument, so the loop does not read it as a flag;
    // call it at most once per flag. The next argument is taken whatever it looks like: "--assets
    // --demo" names a folder "--demo". An inline value may be empty, as in "--assets=", which is
    // why the branches test for empty text.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      result.error = "option " + flag + " needs a value";
      return std::nullopt;
    };
    auto noValue = [&] {
      if (inlineValue) result.error = "option " + flag + " takes no value";
      return !inlineValue;
    };

    if (flag == "--help" || flag == "-h") {
      if (noValue()) o.help = true;
    } else if (flag == "--headless") {
      if (noValue()) o.headless = true;
    } else if (flag == "--demo") {
      if (noValue()) o.demo = true;
    } else if (flag == "--verbose" || flag == "-v") {
      if (noValue()) o.verbose = true;
    } else if (flag == "--version") {
      if (noValue()) o.version = true;
    } else if (flag == "--assets") {
      if (auto v = value()) {
        if (v->empty()) result.error = "--assets needs a folder";
        o.assetsDir = *v;
      }
    } else if (flag == "--print-first-frame-time") {
      if (noValue()) o.printFirstFrameTime = true;
    } else if (flag == "--data-dir") {
      if (auto v = value()) {
        if (v->empty()) result.error = "--data-dir needs a folder";
        o.dataDir = *v;
      }
    } else if (flag == "--dev-config") {
      if (auto v = value()) {
        if (v->empty()) result.error = "--dev-config needs a file name";
        o.devConfig = *v;
      }
    } else if (flag == "--screenshot") {
      if (auto v = value()) {
        if (v->empty()) result.error = "--screenshot needs a file name";
        o.screenshot = *v;
      }
    } else if (flag == "--frames") {
      if (auto v = value()) {
        auto frames = ParsePositive(*v, 100'000'000);
        if (!frames) result.error = "--frames needs a whole number above 0, not '" + *v + "'";
        o.frames = frames.value_or(-1);
      }
    } else if (flag == "--record" || flag == "--replay" || flag == "--dump-store") {
      if (auto v = value()) {
        if (v->empty()) result.error = flag + " needs a file name";
        (flag == "--record" ? o.record : flag == "--replay" ? o.replay : o.dumpStore) = *v;
      }
    } else if (flag == "--now") {
      if (auto v = value()) {
        // Checked here so that InputSession::StartClockAndSeed can dereference the parse of this
        // text without testing it.
        if (!engine::ParseDateTime(*v))
          result.error = "--now needs \"YYYY-MM-DD HH:MM:SS\", not '" + *v + "'";
        o.now = *v;
      }
    } else if (flag == "--seed") {
      if (auto v = value()) {
        // Unlike in ParsePositive, zero is accepted, and so is the full 64-bit range; a minus sign
        // fails because the type is unsigned.
        std::uint64_t seed = 0;
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), seed);
        if (error != std::errc() || end != v->data() + v->size() || v->empty())
          result.error = "--seed needs a whole number, not '" + *v + "'";
        o.seed = seed;
      }
    } else if (flag == "--size") {
      if (auto v = value()) {
        if (ParseSize(*v, o.width, o.height)) {
          o.sizeGiven = true;
        } else {
          // The limits in this text are typed by hand; change them together with kMaxSide,
          // kMaxPixels and the 16 in ParseSize.
          result.error =
              "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each, at most 32 million in all), not '" + *v +
              "'";
        }
      }
    } else {
      result.error = "unknown option '" + args[i] + "'";
    }
  }
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name; an argc of 0 gives an empty list, which parses to the
  // defaults.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

std::string UsageText(const std::string& program) {
  // Defaults and limits are repeated here as plain text, so a change to CommandLine's width and
  // height or to kMaxSide must be made here too.
  return "Usage: " + program +
         " [options]\n"
         "Klondike solitaire.\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR      where the game keeps its store, log and player files\n"
         "                      (default: $SOLITAIRE_DATA_DIR, else $XDG_DATA_HOME/solitaire,\n"
         "                      else ~/.local/share/solitaire)\n"
         "  --headless          run without a window (nothing is shown)\n"
         "  --frames N          run N frames, then quit\n"
         "  --screenshot FILE   write the last frame as a PNG file when quitting\n"
         "  --size WxH          window or headless canvas size in pixels (default 720x1280, up\n"
         "                      to 8192 a side and 32 million in all,\n"
         "                      a window is shrunk to fit the display); taller than wide is\n"
         "                      portrait, wider than tall is landscape\n"
         "  --demo              show the engine demo scene instead of the card table\n"
         "  --dev-config FILE   developer builds: the SDK's services answered from a local file\n"
         "                      (see docs/dev-config.md); shipped builds refuse it\n"
         "  --record FILE       write every input event with its frame number to FILE\n"
         "  --replay FILE       play the input and checks of FILE (docs/replay.md), headless\n"
         "                      or in a window; exits 1 when a check fails\n"
         "  --now \"YYYY-MM-DD HH:MM:SS\"\n"
         "                      start the game clock at this UTC time; it then runs with the frames\n"
         "  --seed N            seed the random sources (deals and every other chance)\n"
         "  --dump-store FILE   write every stored key and value to FILE when quitting\n"
         "  --print-first-frame-time\n"
         "                      print 'first-frame-ms: T' on stderr once the first frame is shown\n"
         "  --assets DIR        the game's assets (default: $SOLITAIRE_ASSETS_DIR, else the\n"
         "                      installed ones beside the program, else the source tree)\n"
         "  -v, --verbose       also print info and debug lines (and keep debug in the log file)\n"
         "  --version           print the version and exit\n"
         "  -h, --help          show this help and exit\n"
         "\n"
         "Environment: SOLITAIRE_DATA_DIR (data folder), SOLITAIRE_ASSETS_DIR (game assets).\n";
}

}  // namespace app
