// Card faces, indices, suit symbols, court pictures, backs and the table's card furniture.
#pragma once

#include <functional>
#include <string>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Themes.h"

namespace artgen {

// Card geometry in atlas pixels (2 pixels per layout unit): a 96 x 134 unit card, so seven
// columns fit the 720-unit portrait table and the rank index is readable inside the 50 units
// that stay visible when a face-up card is covered.
constexpr int kCardW = 192, kCardH = 268, kCardRadius = 14;
constexpr int kRankSize = 96;   // rank picture, square
constexpr int kSuitSmall = 64;  // small suit symbol beside the index
constexpr int kBigImage = 168;  // large centre picture: suit symbol or court figure
constexpr int kShadowPad = 10;  // card_shadow extends this far beyond the card on each side

std::string RankName(const ThemeArt& t, int rank, bool red);      // "{pokerNumber}_red_01"
std::string SmallSuitName(const ThemeArt& t, int suit);           // "{pokerColor}_hearts"
std::string BigImageName(const ThemeArt& t, int suit, int rank);  // suit or court picture
std::string BackDesignName(int design);                           // "Card-Back-BG-01"

Surface DrawRank(const ThemeArt& t, int rank, bool red);
Surface DrawSmallSuit(const ThemeArt& t, int suit);
Surface DrawBigSuit(const ThemeArt& t, int suit);
Surface DrawCourt(const ThemeArt& t, int suit, int rank);  // CourtArt.cpp
Surface DrawBack(int design);
Surface DrawCardFace();

// Looks a sprite up by name (from freshly drawn pictures or from written atlases).
using SpriteLookup = std::function<Surface(const std::string&)>;

// Draws a whole card the way the card template lays out its images; style 0 is the large
// index face, style 1 the classic face with a second index in the opposite corner.
void ComposeCard(cairo_t* cr, const SpriteLookup& sprites, const ThemeArt& t, int suit, int rank, int style,
                 double x, double y, double scale = 1.0);
void ComposeBack(cairo_t* cr, const SpriteLookup& sprites, const std::string& backSprite, double x, double y,
                 double scale = 1.0);

// Adds every card sprite of every theme, the backs, the card furniture and the style
// previews to atlases and writes them under `assetsDir`/Textures/UI.
bool WriteCardAtlases(const std::string& assetsDir);

}  // namespace artgen
