/*
 * Paints square table backdrops and writes each one at full size along with a small portrait
 * preview. A backdrop is built in layers: a radial gradient, then the motif chosen by number, then
 * a dark vignette over both. The preview is cut from the finished full-size surface instead of
 * being painted again, so the two always match. Motif sizes are mostly fractions of the width and
 * height, which lets the same painting code serve other sizes.
 */
#include "tools/artgen/Backdrops.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/artgen/Atlas.h"

namespace artgen {

namespace {

void Waves(cairo_t* cr, const BackdropArt& b, double w, double h) {
  cairo_set_line_width(cr, w * 0.05);
  // The curves start and end a tenth of the width outside the picture, so their ends stay hidden.
  // Opacity rises down the page from 0.05 to 0.122.
  for (int i = 0; i < 7; ++i) {
    const double y0 = h * (0.15 + i * 0.13);
    cairo_move_to(cr, -w * 0.1, y0);
    cairo_curve_to(cr, w * 0.3, y0 - h * 0.08, w * 0.6, y0 + h * 0.08, w * 1.1, y0 - h * 0.02);
    SetColor(cr, WithAlpha(b.accent, 0.05 + 0.012 * i));
    cairo_stroke(cr);
  }
}

// Repaints the whole area with its own vertical gradient, so the radial one laid down by the
// caller does not show here.
void SunsetBands(cairo_t* cr, const BackdropArt& b, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0.0, b.inner.r, b.inner.g, b.inner.b);
  const Rgba mid = Hex(0x9a4f7e);
  cairo_pattern_add_color_stop_rgb(p, 0.45, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(p, 1.0, b.outer.r, b.outer.g, b.outer.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, w * 0.5, h * 0.36, w * 0.28, 0, 2 * M_PI);
  SetRadialGradient(cr, w * 0.5, h * 0.36, w * 0.28, WithAlpha(b.accent, 0.35), WithAlpha(b.accent, 0.0));
  cairo_fill(cr);
}

void Stars(cairo_t* cr, const BackdropArt& b, double w, double h) {
  unsigned seed = 2024u;
  auto next = [&seed] {
    // Unsigned overflow wraps, and the upper 24 bits divided by 2^24 give a value from 0 up to but
    // not including 1. The fixed seed repeats the same sky on every run, and adding or reordering
    // calls changes all later stars.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / static_cast<double>(1u << 24);
  };
  for (int i = 0; i < 220; ++i) {
    const double x = next() * w, y = next() * h, r = (0.6 + next() * 1.8) * w / 1440.0;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, WithAlpha(b.accent, 0.25 + next() * 0.5));
    cairo_fill(cr);
  }
}

void Rings(cairo_t* cr, const BackdropArt& b, double w, double h) {
  cairo_set_line_width(cr, w * 0.012);
  for (int i = 1; i <= 8; ++i) {
    cairo_arc(cr, w * 0.5, h * 0.5, w * 0.09 * i, 0, 2 * M_PI);
    // Fades outwards, from 0.055 at the first ring to 0.02 at the eighth; a larger ring count
    // would soon reach zero.
    SetColor(cr, WithAlpha(b.accent, 0.06 - i * 0.005));
    cairo_stroke(cr);
  }
}

void DiagonalLight(cairo_t* cr, const BackdropArt& b, double w, double h) {
  for (int i = 0; i < 4; ++i) {
    const double x = w * (0.1 + i * 0.24);
    // Each beam is a parallelogram whose lower edge is shifted left by half the height.
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w * 0.12, 0);
    cairo_line_to(cr, x + w * 0.12 - h * 0.5, h);
    cairo_line_to(cr, x - h * 0.5, h);
    cairo_close_path(cr);
    SetColor(cr, WithAlpha(b.accent, 0.045));
    cairo_fill(cr);
  }
}

std::string Lower(std::string s) {
  // Taking unsigned char matters because tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

void PaintBackdrop(cairo_t* cr, const BackdropArt& b, double w, double h) {
  // At 1440 by 1440 this is about 1263, beyond the 1018 from centre to corner, so the vignette
  // stays below its full 0.28 even in the corners.
  const double r = std::hypot(w, h) * 0.62;
  SetRadialGradient(cr, w * 0.5, h * 0.42, r, b.inner, b.outer);
  cairo_paint(cr);
  switch (b.motif) {
    case 1:
      Waves(cr, b, w, h);
      break;
    case 2:
      SunsetBands(cr, b, w, h);
      break;
    case 3:
      Stars(cr, b, w, h);
      break;
    case 4:
      Rings(cr, b, w, h);
      break;
    case 5:
      DiagonalLight(cr, b, w, h);
      break;
    default:
      break;
  }
  // Vignette keeps the edges quiet behind the interface bars.
  SetRadialGradient(cr, w * 0.5, h * 0.5, r, Hex(0x000000, 0.0), Hex(0x000000, 0.28));
  cairo_paint(cr);
}

bool WriteBackdrops(const std::string& assetsDir) {
  const std::string bgDir = assetsDir + "/Textures/UI/BG", previewDir = assetsDir + "/Textures/Background";
  if (!MakeDirs(bgDir) || !MakeDirs(previewDir)) return false;
  bool ok = true;
  for (const BackdropArt& b : Backdrops()) {
    Surface full = NewSurface(kBackdropSize, kBackdropSize);
    {
      Pen pen(full);
      PaintBackdrop(pen, b, kBackdropSize, kBackdropSize);
    }
    // The write stands before "&& ok" so that one failure does not stop the remaining pictures
    // from being written.
    ok = WritePng(full, bgDir + "/" + b.name + ".png") && ok;
    Surface preview = NewSurface(kPreviewW, kPreviewH);
    {
      Pen pen(preview);
      // The middle of the picture at one scale, as the portrait table shows it.
      const double scale = static_cast<double>(kPreviewH) / kBackdropSize;
      // The scaled square is 384 wide and the preview 216, so it moves left by 84. Translating
      // before scaling keeps that offset in preview pixels.
      cairo_translate(pen, -(kBackdropSize * scale - kPreviewW) / 2, 0);
      cairo_scale(pen, scale, scale);
      cairo_set_source_surface(pen, full.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(pen), CAIRO_FILTER_GOOD);
      cairo_paint(pen);
    }
    ok = WritePng(preview, previewDir + "/" + Lower(b.name) + ".png") && ok;
  }
  return ok;
}

}  // namespace artgen
