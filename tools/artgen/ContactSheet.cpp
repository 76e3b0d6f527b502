#include "tools/artgen/ContactSheet.h"

#include <algorithm>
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

struct SpriteSheet {
  std::map<std::string, Surface> sprites;
  std::vector<std::string> order;  // load order, for listing
};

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
  std::sort(files.begin(), files.end());
  std::vector<std::string> pages;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    if (name.size() > 11 && name.substr(name.size() - 11) == ".atlas.json") {
      std::ifstream in(f);
      const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
      if (json.is_discarded()) continue;
      const fs::path pagePath = f.parent_path() / json.value("image", "");
      pages.push_back(pagePath.string());
      Surface page = LoadPng(pagePath.string());
      if (!page) continue;
      for (const auto& s : json["sprites"]) {
        const std::string sprite = s.value("name", "");
        sheet.sprites[sprite] = Crop(page, s["x"], s["y"], s["w"], s["h"]);
        sheet.order.push_back(sprite);
      }
    }
  }
  for (const fs::path& f : files)
    if (f.extension() == ".png" && std::find(pages.begin(), pages.end(), f.string()) == pages.end()) {
      sheet.sprites[f.stem().string()] = LoadPng(f.string());
      sheet.order.push_back(f.stem().string());
    }
  return sheet;
}

void Label(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgba& color) {
  UseFont(cr, FontId::Sans);
  cairo_set_font_size(cr, size);
  SetColor(cr, color);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void Backdrop(cairo_t* cr, const ThemeArt& t, double w, double h) {
  for (const BackdropArt& b : Backdrops())
    if (b.name == t.background) PaintBackdrop(cr, b, w, h);
}

// One theme: every card in both face styles, a tableau column as it is covered on the table,
// and the theme's back.
bool DeckSheet(const SpriteSheet& sheet, const ThemeArt& t, const std::string& outDir) {
  const SpriteLookup lookup = [&sheet](const std::string& n) {
    auto it = sheet.sprites.find(n);
    if (it == sheet.sprites.end()) std::fprintf(stderr, "contact sheet: missing sprite %s\n", n.c_str());
    return it == sheet.sprites.end() ? nullptr : it->second;
  };
  const double gap = 12;
  const int cols = 13;
  const double w = gap + cols * (kCardW + gap);
  const double h = 90 + 4 * (kCardH + gap) + 60 + 2 * (kCardH + gap) + 60 + 1100;
  Surface s = NewSurface(static_cast<int>(w), static_cast<int>(h));
  Pen pen(s);
  Backdrop(pen, t, w, h);
  Label(pen, t.title + "  (id " + std::to_string(t.id) + ", unlock at " + std::to_string(t.deal) + " wins)", gap,
        56, 40, Hex(0xffffff));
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
    for (int i = 0; i < 4 + col % 3; ++i, cy += 100)
      ComposeCard(pen, lookup, t, (col + i) % 4, 13 - i - col % 5, 0, x, cy);
  }
  return WritePng(s, outDir + "/deck-" + t.family + ".png");
}

bool GridSheet(const SpriteSheet& sheet, const std::vector<std::string>& names, const std::string& title,
               const std::string& path, double cell, const Rgba& bg) {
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
    auto it = sheet.sprites.find(names[i]);
    if (it != sheet.sprites.end() && it->second) {
      const double sw = Width(it->second), sh = Height(it->second);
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

}  // namespace

bool WriteContactSheets(const std::string& assetsDir, const std::string& outDir) {
  if (!MakeDirs(outDir)) return false;
  const SpriteSheet cards = LoadSprites(assetsDir + "/Textures/UI");
  bool ok = true;
  for (const ThemeArt& t : Themes()) ok = DeckSheet(cards, t, outDir) && ok;

  std::vector<std::string> backs, furniture, backdrops;
  for (const std::string& n : cards.order) {
    if (n.rfind("Card-Back-BG-", 0) == 0 || n.find("_back") != std::string::npos) backs.push_back(n);
    else if (n.rfind("BG", 0) == 0) backdrops.push_back(n);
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
  ok = GridSheet(ui, ui.order, "Interface atlas UINew/new-UI", outDir + "/interface.png", 170, Hex(0x35465a)) && ok;
  return ok;
}

}  // namespace artgen
