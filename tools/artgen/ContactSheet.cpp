/*
 * Reads written sprite atlases back into name-to-picture maps and lays the pictures out as PNG
 * sheets. WriteContactSheets drives the work: it loads the card sprites, writes a deck sheet per
 * theme, sorts sprite names into grids, then loads the interface sprites for the mock game screens
 * and the last grid. The drawing functions share the loaded maps by const reference, so each load
 * has to finish before the sheets that use it. A sheet that fails to write turns the result false
 * without stopping the later ones.
 */
#include "tools/artgen/ContactSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Backdrops.h"
#include "tools/artgen/CardArt.h"
#include "tools/artgen/Pips.h"
#include "tools/artgen/Themes.h"

namespace artgen {

namespace fs = std::filesystem;

namespace {

// Keyed by sprite name: a name loaded twice keeps the later picture in sprites but is listed twice
// in order. Borders are left, top, right, bottom in source pixels; a sprite without an entry there
// is stretched whole.
struct SpriteSheet {
  std::map<std::string, Surface> sprites;
  std::map<std::string, std::array<int, 4>> borders;
  std::vector<std::string> order;  // load order, for listing
};

// Shifts the page by (-x, -y) so that its pixel (x, y) lands on the origin, and lets the edges of
// the new surface cut off the rest. The result has its own pixels, so it outlives the page.
Surface Crop(const Surface& page, int x, int y, int w, int h) {
  Surface s = NewSurface(w, h);
  Pen pen(s);
  cairo_set_source_surface(pen, page.get(), -x, -y);
  cairo_paint(pen);
  return s;
}

// Reads every atlas (and loose picture) under `dir` the way the game's sprite loader does.
SpriteSheet LoadSprites(const std::string& dir) {
  SpriteSheet sheet;
  if (!fs::exists(dir)) return sheet;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory iteration has no guaranteed order. Sorting keeps the grid order, and the winner
  // between equal names, the same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<std::string> pages;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    // The suffix is 11 characters long. Testing the length first keeps the substr start from
    // wrapping below zero on short names.
    if (name.size() > 11 && name.substr(name.size() - 11) == ".atlas.json") {
      std::ifstream in(f);
      const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
      // With exceptions turned off, malformed JSON comes back as discarded. Its page is then not
      // recorded, so the picture is picked up below as a loose sprite instead.
      if (json.is_discarded()) continue;
      const fs::path pagePath = f.parent_path() / json.value("image", "");
      // Recorded before the load is tried, so a page that cannot be read is not taken for a loose
      // picture later.
      pages.push_back(pagePath.string());
      Surface page = LoadPng(pagePath.string());
      if (!page) continue;
      for (const auto& s : json["sprites"]) {
        const std::string sprite = s.value("name", "");
        sheet.sprites[sprite] = Crop(page, s["x"], s["y"], s["w"], s["h"]);
        if (s.contains("border")) sheet.borders[sprite] = s["border"].get<std::array<int, 4>>();
        sheet.order.push_back(sprite);
      }
    }
  }
  // Needs the complete page list, hence a second pass. Pages are recognised by comparing path
  // text, so the path built from the JSON must be spelled just as the directory iterator spells
  // it.
  for (const fs::path& f : files)
    if (f.extension() == ".png" && std::find(pages.begin(), pages.end(), f.string()) == pages.end()) {
      sheet.sprites[f.stem().string()] = LoadPng(f.string());
      sheet.order.push_back(f.stem().string());
    }
  return sheet;
}

// (x, y) is the left end of the text baseline, not a top corner, so the glyphs rise above y.
void Label(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgba& color) {
  UseFont(cr, FontId::Sans);
  cairo_set_font_size(cr, size);
  SetColor(cr, color);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Paints from the backdrop's drawing code rather than from a loaded picture, so it adapts to the
// sheet's size. If no backdrop carries the theme's background name, nothing is painted.
void Backdrop(cairo_t* cr, const ThemeArt& t, double w, double h) {
  for (const BackdropArt& b : Backdrops())
    if (b.name == t.background) PaintBackdrop(cr, b, w, h);
}

// One theme: every card in both face styles, a tableau column as it is covered on the table,
// and the theme's back.
bool DeckSheet(const SpriteSheet& sheet, const ThemeArt& t, const std::string& outDir) {
  // Reports a missing sprite by name and hands back an empty surface, so one gap in the atlases
  // does not stop the sheet.
  const SpriteLookup lookup = [&sheet](const std::string& n) {
    auto it = sheet.sprites.find(n);
    if (it == sheet.sprites.end()) std::fprintf(stderr, "contact sheet: missing sprite %s\n", n.c_str());
    return it == sheet.sprites.end() ? nullptr : it->second;
  };
  const double gap = 12;
  const int cols = 13;
  const double w = gap + cols * (kCardW + gap);
  // The terms follow the sections drawn below: title, four suit rows, a caption, two classic rows,
  // a caption and the tableau. The deepest tableau column is the sixth: 5 backs * 30 + 5 steps *
  // 100 + 268 = 918 pixels, which fits in the 1100 reserved.
  const double h = 90 + 4 * (kCardH + gap) + 60 + 2 * (kCardH + gap) + 60 + 1100;
  Surface s = NewSurface(static_cast<int>(w), static_cast<int>(h));
  Pen pen(s);
  Backdrop(pen, t, w, h);
  Label(pen, t.title + "  (id " + std::to_string(t.id) + ", unlock at " + std::to_string(t.deal) + " wins)",
        gap, 56, 40, Hex(0xffffff));
  double y = 90;
  for (int suit = 0; suit < kSuitCount; ++suit, y += kCardH + gap)
    for (int rank = 1; rank <= 13; ++rank)
      ComposeCard(pen, lookup, t, suit, rank, 0, gap + (rank - 1) * (kCardW + gap), y);
  Label(pen, "face style 2", gap, y + 40, 30, Hex(0xffffff));
  y += 60;
  for (int row = 0; row < 2; ++row, y += kCardH + gap)
    for (int rank = 1; rank <= 13; ++rank)
      ComposeCard(pen, lookup, t, (row * 2 + rank) % 4, rank, 1, gap + (rank - 1) * (kCardW + gap), y);
  Label(pen, "table: face-down 15 units, face-up 50 units apart", gap, y + 40, 30, Hex(0xffffff));
  y += 60;
  // Seven columns as dealt mid-game: backs every 30 px, faces every 100 px (2 px per unit).
  for (int col = 0; col < 7; ++col) {
    const double x = gap + col * (kCardW + 14);
    double cy = y;
    for (int i = 0; i < col; ++i, cy += 30) ComposeBack(pen, lookup, t.pokerBack() + "_back", x, cy);
    // Column 5 gets 4 + 5 % 3 = 6 faces, running from rank 13 down to 8. The lowest rank reached
    // is 5, in column 4, so the formula stays within 1 to 13.
    for (int i = 0; i < 4 + col % 3; ++i, cy += 100)
      ComposeCard(pen, lookup, t, (col + i) % 4, 13 - i - col % 5, 0, x, cy);
  }
  return WritePng(s, outDir + "/deck-" + t.family + ".png");
}

// Each cell is `cell` pixels square with 30 more below for the name. An empty list still gives a
// valid picture with just the title.
bool GridSheet(const SpriteSheet& sheet, const std::vector<std::string>& names, const std::string& title,
               const std::string& path, double cell, const Rgba& bg) {
  // A 240-pixel cell gives 8 columns and a 400-pixel one gives 5. The lower bound of 1 keeps the
  // divisions below valid for cells wider than 2000.
  const int cols = std::max(1, static_cast<int>(2000 / cell));
  const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
  const double w = cols * cell, h = 80 + rows * (cell + 30);
  Surface s = NewSurface(static_cast<int>(w), static_cast<int>(h));
  Pen pen(s);
  SetColor(pen, bg);
  cairo_paint(pen);
  Label(pen, title, 12, 50, 36, Hex(0xffffff));
  for (size_t i = 0; i < names.size(); ++i) {
    const double x = (i % cols) * cell, y = 80 + (i / cols) * (cell + 30);
    if (names[i].find("_dark") != std::string::npos) {  // dark ink needs a light cell
      RoundedRect(pen, x + 4, y + 4, cell - 8, cell - 8, 12);
      SetColor(pen, Hex(0xf3f5f8));
      cairo_fill(pen);
    }
    auto it = sheet.sprites.find(names[i]);
    if (it != sheet.sprites.end() && it->second) {
      const double sw = Width(it->second), sh = Height(it->second);
      // Shrinks to fit with an 8-pixel margin but never enlarges. A 192 x 268 card in a 240 cell
      // gets 224 / 268, about 0.84, while a small icon stays at its true size.
      const double k = std::min({1.0, (cell - 16) / sw, (cell - 16) / sh});
      cairo_save(pen);
      cairo_translate(pen, x + (cell - sw * k) / 2, y + (cell - sh * k) / 2);
      cairo_scale(pen, k, k);
      cairo_set_source_surface(pen, it->second.get(), 0, 0);
      cairo_paint(pen);
      cairo_restore(pen);
    }
    Label(pen, names[i], x + 6, y + cell + 20, 15, Hex(0xe8ecf2));
  }
  return WritePng(s, path);
}

// Draws part (sx, sy, sw, sh) of a picture into (dx, dy, dw, dh).
void Blit(cairo_t* cr, const Surface& s, double sx, double sy, double sw, double sh, double dx, double dy,
          double dw, double dh) {
  // Nine-slicing yields empty strips when a border is zero and negative ones when the target is
  // smaller than its borders. A zero scale would also put the cairo context into an error state
  // that blocks all later drawing.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_save(cr);
  // The clip is what limits the drawing to the requested part, since the paint below covers the
  // whole clip area with the shifted picture.
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_set_source_surface(cr, s.get(), -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws a sprite stretched into a rectangle, nine-sliced when it has a border.
void DrawSprite(cairo_t* cr, const SpriteSheet& sheet, const std::string& name, double x, double y, double w,
                double h) {
  auto it = sheet.sprites.find(name);
  if (it == sheet.sprites.end()) {
    std::fprintf(stderr, "contact sheet: missing sprite %s\n", name.c_str());
    return;
  }
  const Surface& s = it->second;
  const double sw = Width(s), sh = Height(s);
  auto b = sheet.borders.find(name);
  if (b == sheet.borders.end()) {
    Blit(cr, s, 0, 0, sw, sh, x, y, w, h);
    return;
  }
  const double l = b->second[0], t = b->second[1], r = b->second[2], bo = b->second[3];
  // Four cut lines per axis bound three strips. Corners keep their source size, edges stretch
  // along one axis and the centre along both: with l = r = 20, a 100-pixel sprite drawn 300 wide
  // stretches its middle 60 pixels to 260.
  const double xs[] = {0, l, sw - r, sw}, ys[] = {0, t, sh - bo, sh};
  const double xd[] = {x, x + l, x + w - r, x + w}, yd[] = {y, y + t, y + h - bo, y + h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      Blit(cr, s, xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row], xd[col], yd[row],
           xd[col + 1] - xd[col], yd[row + 1] - yd[row]);
}

void CentredLabel(cairo_t* cr, const std::string& text, double cx, double y, double size, const Rgba& color) {
  UseFont(cr, FontId::SansBold);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  SetColor(cr, color);
  // The ink starts x_bearing away from the pen position, so that offset is removed as well;
  // otherwise the text would sit slightly off centre. y remains the baseline.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y);
  cairo_show_text(cr, text.c_str());
}

// A portrait table at twice the 720 x 1280 reference canvas, as the player sees it mid-game.
bool ScreenSheet(const SpriteSheet& cards, const SpriteSheet& ui, const ThemeArt& t,
                 const std::string& outDir) {
  const double W = 1440, H = 2560;
  Surface s = NewSurface(static_cast<int>(W), static_cast<int>(H));
  Pen pen(s);
  auto bg = cards.sprites.find(t.background);
  if (bg != cards.sprites.end()) {
    // The square is 2560 wide on a 1440 canvas, so it starts at x = -560 and loses the same amount
    // on both sides.
    const double side = H;  // the square backdrop covers the long side
    Blit(pen, bg->second, 0, 0, Width(bg->second), Height(bg->second), (W - side) / 2, 0, side, side);
  }
  const SpriteLookup lookup = [&cards](const std::string& n) {
    auto it = cards.sprites.find(n);
    return it == cards.sprites.end() ? nullptr : it->second;
  };
  // Top bar with score, time and moves.
  DrawSprite(pen, ui, "bar_top", 0, 0, W, 110);
  const char* topIcons[] = {"icon_score", "icon_time", "icon_moves"};
  const char* topTexts[] = {"1 240", "03:27", "58"};
  for (int i = 0; i < 3; ++i) {
    const double x = 150 + i * 400;
    DrawSprite(pen, ui, topIcons[i], x, 24, 60, 60);
    Label(pen, topTexts[i], x + 76, 72, 44, Hex(0xffffff));
  }
  DrawSprite(pen, ui, "medal_lv7", 20, 8, 96, 96);
  DrawSprite(pen, ui, "icon_options", W - 90, 24, 64, 64);

  // Piles: four foundations, waste and stock on the top row; seven columns below.
  const double pitch = W / 7, top = 170, tableau = top + kCardH + 44;
  // Centres a card in its seventh of the width: 1440 / 7 is about 205.7, leaving nearly 7 pixels
  // on either side of the 192-pixel card.
  auto colX = [&](int c) { return c * pitch + (pitch - kCardW) / 2; };
  ComposeCard(pen, lookup, t, kHearts, 1, 0, colX(0), top);
  DrawSprite(pen, cards, "slot_site_diamonds", colX(1), top, kCardW, kCardH);
  DrawSprite(pen, cards, "slot_site_spades", colX(2), top, kCardW, kCardH);
  DrawSprite(pen, cards, "slot_site_clubs", colX(3), top, kCardW, kCardH);
  ComposeCard(pen, lookup, t, kClubs, 9, 0, colX(4) + 40, top);
  ComposeCard(pen, lookup, t, kDiamonds, 4, 0, colX(5) - 24, top);
  ComposeCard(pen, lookup, t, kSpades, 12, 0, colX(5) + 24, top);
  ComposeBack(pen, lookup, t.pokerBack() + "_back", colX(6), top);
  const int faceDown[7] = {0, 1, 2, 3, 4, 5, 6};
  // Ranks from the top card down, with 0 ending a run early. The loop tests i < 4 first, so a full
  // row needs no terminator.
  const int runs[7][4] = {{13, 12, 11, 10}, {9, 8, 0, 0}, {12, 0, 0, 0}, {7, 6, 5, 0},
                          {11, 10, 0, 0},   {4, 0, 0, 0}, {10, 9, 8, 7}};
  for (int c = 0; c < 7; ++c) {
    double y = tableau;
    if (c == 2) {  // an emptied column
      DrawSprite(pen, cards, "slot_empty", colX(c), y, kCardW, kCardH);
      continue;
    }
    for (int i = 0; i < faceDown[c]; ++i, y += 30)
      ComposeBack(pen, lookup, t.pokerBack() + "_back", colX(c), y);
    for (int i = 0; i < 4 && runs[c][i]; ++i, y += 100) {
      // Drawn before its card, so the card covers the middle and only the rim, kShadowPad wide,
      // shows around it.
      if (c == 6 && i == 3)
        DrawSprite(pen, cards, "card_glow_hint", colX(c) - kShadowPad, y - kShadowPad,
                   kCardW + 2 * kShadowPad, kCardH + 2 * kShadowPad);
      // Odd c + i picks a red suit and even a black one, so colours alternate down a column.
      // Column 0 runs spades 13, diamonds 12, spades 11, diamonds 10.
      const int suit = (c + i) % 2 ? (c % 2 ? kHearts : kDiamonds) : (i % 2 ? kClubs : kSpades);
      ComposeCard(pen, lookup, t, suit, runs[c][i], 0, colX(c), y);
    }
  }

  // Bottom bar: goals and themes on the left, game, hint and undo on the right.
  const double barY = H - 230;
  DrawSprite(pen, ui, "bar_bottom", 16, barY, W - 32, 214);
  const char* icons[] = {"btn_goals", "btn_theme", "btn_newgame", "btn_hint", "btn_undo"};
  const char* labels[] = {"Goals", "Themes", "Game", "Hint", "Undo"};
  const double xs[] = {110, 330, 890, 1110, 1330};
  for (int i = 0; i < 5; ++i) {
    DrawSprite(pen, ui, icons[i], xs[i] - 56, barY + 30, 112, 112);
    CentredLabel(pen, labels[i], xs[i], barY + 180, 34, Hex(0xffffff, 0.9));
  }
  DrawSprite(pen, ui, "badge_dot", xs[0] + 30, barY + 30, 28, 28);
  DrawSprite(pen, ui, "wand", W - 150, barY - 150, 128, 128);
  DrawSprite(pen, ui, "badge_count", W - 56, barY - 150, 40, 40);
  // W - 36 is the middle of the 40-pixel badge that starts at W - 56.
  CentredLabel(pen, "3", W - 36, barY - 119, 26, Hex(0xffffff));
  return WritePng(s, outDir + "/screen-" + t.family + ".png");
}

}  // namespace

bool WriteContactSheets(const std::string& assetsDir, const std::string& outDir) {
  if (!MakeDirs(outDir)) return false;
  const SpriteSheet cards = LoadSprites(assetsDir + "/Textures/UI");
  bool ok = true;
  // The sheet call stands left of && so that it runs even after an earlier failure. The other
  // sheets below keep the same order.
  for (const ThemeArt& t : Themes()) ok = DeckSheet(cards, t, outDir) && ok;

  std::vector<std::string> backs, furniture, backdrops;
  for (const std::string& n : cards.order) {
    // The first match wins, so a name containing "_back" lands here even if it also starts with
    // "card_". Names that match no group, such as the rank pictures, go on no grid and are seen
    // only on composed cards.
    if (n.rfind("Card-Back-BG-", 0) == 0 || n.find("_back") != std::string::npos)
      backs.push_back(n);
    else if (n.rfind("BG", 0) == 0)
      backdrops.push_back(n);
    else if (n.rfind("card_", 0) == 0 || n.rfind("slot_", 0) == 0 || n.rfind("Card-Style", 0) == 0 ||
             n.rfind("fx_", 0) == 0)
      furniture.push_back(n);
  }
  ok = GridSheet(cards, backs, "Card backs", outDir + "/backs.png", 240, Hex(0x23302a)) && ok;
  ok = GridSheet(cards, furniture, "Card furniture, styles and effects", outDir + "/furniture.png", 240,
                 Hex(0x2b5a3f)) &&
       ok;
  ok = GridSheet(cards, backdrops, "Backdrops", outDir + "/backdrops.png", 400, Hex(0x202020)) && ok;

  const SpriteSheet ui = LoadSprites(assetsDir + "/UINew");
  for (const ThemeArt& t : Themes()) ok = ScreenSheet(cards, ui, t, outDir) && ok;
  ok = GridSheet(ui, ui.order, "Interface atlas UINew/new-UI", outDir + "/interface.png", 170,
                 Hex(0x35465a)) &&
       ok;
  return ok;
}

}  // namespace artgen
