/*
 * Paints a rounded green tile with two tilted cards and saves it as a PNG in a folder per size.
 * Each size is drawn anew from fractions of its side rather than scaled from a larger picture.
 */
#include "tools/artgen/AppIcons.h"

#include <cmath>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Pips.h"

namespace artgen {

namespace {

constexpr int kSpades = 2;
constexpr int kHearts = 1;

// One card of the icon, drawn in a unit square's coordinates scaled to `size`.
void Card(cairo_t* cr, double size, double dx, double angle, int suit) {
  cairo_save(cr);
  cairo_translate(cr, size * (0.5 + dx), size * 0.6);
  cairo_rotate(cr, angle);
  const double w = size * 0.44, h = size * 0.6;
  // Puts the rotation origin 62% of the way down the card, so the angle swings the top further
  // than the bottom.
  const double x = -w / 2, y = -h * 0.62;
  SoftShadow(cr, x, y, w, h, w * 0.12, size * 0.02, 0.25);
  RoundedRect(cr, x, y, w, h, w * 0.12);
  SetColor(cr, Hex(0xFFFFFF));
  cairo_fill_preserve(cr);
  // The outline never gets thinner than one pixel: sizes up to 96 use 1, while 512 gives about
  // 5.3.
  cairo_set_line_width(cr, std::max(1.0, size / 96));
  SetColor(cr, Hex(0x8A9AA5));
  cairo_stroke(cr);
  PipPath(cr, suit, -w * 0.22, y + h * 0.24, w * 0.2);
  SetColor(cr, IsRed(suit) ? Hex(0xD22630) : Hex(0x1D232A));
  cairo_fill(cr);
  PipPath(cr, suit, 0, y + h * 0.55, w * 0.3);
  SetColor(cr, IsRed(suit) ? Hex(0xD22630) : Hex(0x1D232A));
  cairo_fill(cr);
  cairo_restore(cr);
}

Surface DrawAppIcon(int size) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  const double margin = size * 0.04;
  RoundedRect(pen, margin, margin, size - 2 * margin, size - 2 * margin, size * 0.18);
  SetRadialGradient(pen, size * 0.5, size * 0.4, size * 0.7, Hex(0x2E9A55), Hex(0x135C30));
  cairo_fill(pen);
  // Drawn first, so the hearts card overlaps it.
  Card(pen, size, -0.12, -0.3, kSpades);
  Card(pen, size, 0.1, 0.2, kHearts);
  return s;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

bool WriteAppIcons(const std::string& dir) {
  bool ok = true;
  for (int size : AppIconSizes()) {
    const std::string folder = dir + "/" + std::to_string(size);
    // Testing ok last lets the remaining sizes be written after one fails, while the failure still
    // reaches the result.
    ok = MakeDirs(folder) && WritePng(DrawAppIcon(size), folder + "/solitaire.png") && ok;
  }
  return ok;
}

}  // namespace artgen
