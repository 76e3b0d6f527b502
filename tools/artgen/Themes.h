// The shipped themes: the rows of "Levels/theme" and how each one is drawn.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Paint.h"

namespace artgen {

enum class CourtStyle { None, Classic, Royal };
enum class PipStyle { Glossy, Flat, Outlined, Gem };

struct ThemeArt {
  int id;
  std::string family;      // sprite family of faces, ranks and back: pokerFront, pokerNumber, pokerBack
  std::string title;       // for the contact sheet and the docs only
  int deal;                // won games that unlock it
  std::string background;  // backdrop / background view name, e.g. "BG01"
  int backDesign;          // which Card-Back-BG-NN picture is the theme's own back
  FontId font;
  Rgba suitColor[4];      // ink of each suit symbol, by suit number
  Rgba redInk, blackInk;  // ink of the rank indices
  CourtStyle court;
  PipStyle pips;

  bool portrait() const { return court != CourtStyle::None; }
  std::string pokerFront() const { return family; }
  std::string pokerColor() const { return family + "_suit"; }
  std::string pokerNumber() const { return family; }
  std::string pokerBack() const { return family; }
};

const std::vector<ThemeArt>& Themes();

struct BackdropArt {
  std::string name;  // texture name, "BG01"
  std::string title;
  Rgba inner, outer, accent;
  int motif;  // 0 plain felt, 1 waves, 2 sunset bands, 3 stars, 4 soft rings, 5 diagonal light
};
const std::vector<BackdropArt>& Backdrops();

constexpr int kBackDesigns = 10;

// Writes the theme table as CSV (the columns the theme loader reads).
bool WriteThemeTable(const std::string& path);

}  // namespace artgen
