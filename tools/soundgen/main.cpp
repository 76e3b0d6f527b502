// soundgen: synthesises the game's sound effects into <assets>/Sound as 44.1 kHz 16-bit
// mono WAV files. Soft attacks, short decays and moderate peaks keep them easy on the ear
// when they repeat hundreds of times a game.
//
//   soundgen [--assets DIR]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/soundgen/Synth.h"

#ifndef SOLITAIRE_ASSETS_DIR
#define SOLITAIRE_ASSETS_DIR "assets"
#endif

namespace soundgen {
namespace {

// A card laid on the table: a short papery tap over a soft low knock.
Buffer PlaceCard(uint32_t seed = 11, double pitch = 1.0) {
  Buffer b = Swish(0.09, 2600 * pitch, 1800 * pitch, 0.001, 0.014, seed);
  MixInto(b, Tone(190 * pitch, 150 * pitch, 0.09, 0.002, 0.028), 0, 0.55f);
  return b;
}

// A refused move: two low, rounded notes stepping down; informative, never harsh.
Buffer CardError() {
  Buffer b;
  MixInto(b, Tone(311, 305, 0.14, 0.006, 0.05), 0.0);
  MixInto(b, Tone(233, 228, 0.2, 0.006, 0.07), 0.1);
  return b;
}

// A card slid off the stock.
Buffer DrawOne(uint32_t seed = 21) {
  Buffer b = Swish(0.13, 1400, 4200, 0.012, 0.05, seed);
  MixInto(b, PlaceCard(seed + 1, 1.1), 0.07, 0.5f);
  return b;
}

Buffer DrawThree() {
  Buffer b;
  for (int i = 0; i < 3; ++i) MixInto(b, DrawOne(31 + i * 7), i * 0.065, 1.0f - i * 0.15f);
  return b;
}

// A card settling on its foundation: a small two-note chime.
Buffer OnSite() {
  Buffer b;
  MixInto(b, Bell(1046.5, 0.6, 0.22), 0.0, 0.8f);
  MixInto(b, Bell(1568.0, 0.55, 0.2), 0.06, 0.55f);
  Room(b, 0.35f);
  return b;
}

// The deal: a run of taps that speeds up as the columns fill.
Buffer NewDeal() {
  Buffer b;
  double t = 0;
  for (int i = 0; i < 12; ++i) {
    MixInto(b, PlaceCard(41 + i, 0.95 + 0.01 * (i % 4)), t, 0.75f + 0.02f * (i % 3));
    t += 0.075 - i * 0.002;
  }
  return b;
}

// The win: a rising major arpeggio that settles on a soft chord.
Buffer Victory() {
  Buffer b;
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) MixInto(b, Bell(notes[i], 0.9, 0.35), i * 0.11, 0.7f);
  for (double hz : {523.25, 659.25, 783.99, 1046.5}) MixInto(b, Bell(hz, 1.6, 0.6), 0.5, 0.35f);
  MixInto(b, Bell(1318.5, 1.4, 0.5), 0.56, 0.25f);
  Room(b, 0.45f);
  return b;
}

// The game menu sliding in (rising) and out (falling).
Buffer MenuSlide(bool in) {
  const double from = in ? 500 : 2600, to = in ? 2600 : 500;
  Buffer b = Swish(0.24, from, to, 0.07, 0.07, in ? 51u : 52u);
  MixInto(b, Tone(in ? 392 : 587, in ? 587 : 392, 0.2, 0.04, 0.08), 0.02, 0.12f);
  return b;
}

// Taking a move back: a quick falling blip with a short reverse swish.
Buffer Undo() {
  Buffer b = Swish(0.12, 3600, 1500, 0.03, 0.04, 61);
  MixInto(b, Tone(880, 560, 0.16, 0.004, 0.05), 0.02, 0.35f);
  return b;
}

struct Effect {
  const char* name;  // file stem, as the game asks for it
  std::function<Buffer()> make;
  float peak;
};

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
  using namespace soundgen;
  std::string assets = SOLITAIRE_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else {
      std::fprintf(stderr, "usage: soundgen [--assets DIR]\n");
      return 2;
    }
  }
  const std::vector<Effect> effects = {
      {"place_card-wav", [] { return PlaceCard(); }, 0.5f},
      {"card_error-wav", CardError, 0.42f},
      {"draw_card1-wav", [] { return DrawOne(); }, 0.42f},
      {"draw_card3-wav", DrawThree, 0.42f},
      {"cardbacksite-wav", OnSite, 0.4f},
      {"new_deal-wav", NewDeal, 0.45f},
      {"victory-wav", Victory, 0.55f},
      {"main_menu_slide_in-wav", [] { return MenuSlide(true); }, 0.32f},
      {"main_menu_slide_out-wav", [] { return MenuSlide(false); }, 0.32f},
      {"undo", Undo, 0.4f},
  };
  const std::string dir = assets + "/Sound";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = !ec;
  for (const Effect& e : effects) {
    Buffer b = e.make();
    Finish(b, e.peak);
    ok = WriteWav(dir + "/" + e.name + ".wav", b) && ok;
  }
  if (!ok) std::fprintf(stderr, "soundgen: failed\n");
  return ok ? 0 : 1;
}
