/*
 * Holds the card themes and backdrops as fixed data and writes the themes out as a CSV table. Each
 * list is built on the first call of its accessor and then handed out by const reference, so later
 * callers share one copy. The table writer goes through the same accessor, which keeps the CSV
 * rows in the order in which the themes are added here.
 */
#include "tools/artgen/Themes.h"

#include <fstream>

namespace artgen {

namespace {

const Rgba kInk = Hex(0x1b1f27);
const Rgba kRed = Hex(0xcf2237);

// Spreads two inks over the four suits: suit numbers 0 and 1 take red, 2 and 3 take black, and the
// same pair colours the rank indices. The braces fill ThemeArt by position, so a field added or
// moved there must be matched here.
ThemeArt Make(int id, std::string family, std::string title, int deal, std::string bg, int back, FontId font,
              Rgba red, Rgba black, CourtStyle court, PipStyle pips) {
  return ThemeArt{id,
                  std::move(family),
                  std::move(title),
                  deal,
                  std::move(bg),
                  back,
                  font,
                  {red, red, black, black},
                  red,
                  black,
                  court,
                  pips};
}

std::vector<ThemeArt> BuildThemes() {
  std::vector<ThemeArt> t;
  t.push_back(Make(1, "classic", "Classic", 0, "BG01", 1, FontId::SansBold, kRed, kInk, CourtStyle::Classic,
                   PipStyle::Glossy));
  // Four colours for players who tell red from black poorly: the suit symbols carry the
  // colour; rank indices are one neutral ink because the rank pictures come in red and
  // black only and would otherwise contradict the symbol beside them.
  ThemeArt four = Make(2, "fourcolor", "Four Colour", 5, "BG02", 2, FontId::SansBold, kRed, kInk,
                       CourtStyle::None, PipStyle::Flat);
  // Make has already filled these slots as a red pair and a black pair, so all four are replaced
  // by suit number: blue diamonds, red hearts, near-black spades, green clubs.
  four.suitColor[0] = Hex(0x1f66d1);
  four.suitColor[1] = Hex(0xd0243a);
  four.suitColor[2] = Hex(0x1b1f27);
  four.suitColor[3] = Hex(0x17924a);
  four.redInk = Hex(0x1b1f27);
  four.blackInk = Hex(0x1b1f27);
  t.push_back(four);
  t.push_back(Make(3, "royal", "Royal", 10, "BG03", 3, FontId::SerifBold, Hex(0xb0122d), Hex(0x151a33),
                   CourtStyle::Royal, PipStyle::Glossy));
  t.push_back(Make(4, "modern", "Modern", 20, "BG04", 4, FontId::SansBold, Hex(0xe23d55), Hex(0x26303d),
                   CourtStyle::None, PipStyle::Outlined));
  t.push_back(Make(5, "ocean", "Ocean", 35, "BG05", 5, FontId::MonoBold, Hex(0xd9453b), Hex(0x0f3a57),
                   CourtStyle::None, PipStyle::Flat));
  t.push_back(Make(6, "sunset", "Sunset", 60, "BG06", 6, FontId::SerifBold, Hex(0xc2410c), Hex(0x3a1d4c),
                   CourtStyle::None, PipStyle::Glossy));
  t.push_back(Make(7, "midnight", "Midnight", 100, "BG07", 7, FontId::SansBold, Hex(0xc8174f), Hex(0x1d2a6e),
                   CourtStyle::None, PipStyle::Gem));
  return t;
}

// The three colours are inner, outer and accent, and the last number picks the motif. BG08 belongs
// to no theme.
std::vector<BackdropArt> BuildBackdrops() {
  return {
      {"BG01", "Felt", Hex(0x2f8a57), Hex(0x0f3d25), Hex(0x4fb077), 0},
      {"BG02", "Harbour", Hex(0x2d5790), Hex(0x0e1a36), Hex(0x4d7fc4), 4},
      {"BG03", "Velvet", Hex(0x8a2940), Hex(0x2a0a14), Hex(0xc2566d), 5},
      {"BG04", "Slate", Hex(0x55606f), Hex(0x1b2027), Hex(0x7c8796), 4},
      {"BG05", "Lagoon", Hex(0x1e8a8c), Hex(0x082e35), Hex(0x46b8b4), 1},
      {"BG06", "Dusk", Hex(0xf0a070), Hex(0x2b1d4d), Hex(0xf6c48f), 2},
      {"BG07", "Night Sky", Hex(0x243068), Hex(0x05081a), Hex(0xdfe6ff), 3},
      {"BG08", "Meadow", Hex(0x5a8a3a), Hex(0x1b3514), Hex(0xa9cf7a), 5},
  };
}

}  // namespace

const std::vector<ThemeArt>& Themes() {
  static const std::vector<ThemeArt> themes = BuildThemes();
  return themes;
}

const std::vector<BackdropArt>& Backdrops() {
  static const std::vector<BackdropArt> backdrops = BuildBackdrops();
  return backdrops;
}

// The folder must already exist, because opening the stream does not create it. A failed open
// makes the writes below do nothing and turns the result false.
bool WriteThemeTable(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "id,pokerFront,pokerColor,pokerBack,background,pokerNumber,thumbnail,portrait,deal\n";
  for (const ThemeArt& t : Themes()) {
    // Values are not quoted, so none may contain a comma. The first theme gives
    // 1,classic,classic_suit,classic,BG01,classic,classic_front,1,0.
    out << t.id << ',' << t.pokerFront() << ',' << t.pokerColor() << ',' << t.pokerBack() << ','
        << t.background << ',' << t.pokerNumber() << ',' << t.family << "_front" << ','
        << (t.portrait() ? 1 : 0) << ',' << t.deal << '\n';
  }
  return static_cast<bool>(out);
}

}  // namespace artgen
