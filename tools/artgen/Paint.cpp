/*
 * Wraps cairo and FreeType so drawing code can work with owned surfaces, plain colours, shapes and
 * text sized to a box. Colours are mixed as values and reach cairo only through a source colour or
 * gradient set on the context, while the shape and text outline functions leave a path for the
 * caller to fill. Fonts are opened by fixed path on first use and kept in a cache shared by all
 * text calls.
 */
#include "tools/artgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace artgen {

// Each byte is divided by 255, so 0xff8000 becomes r 1.0, g about 0.502 and b 0.
Rgba Hex(unsigned rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Alpha is blended along with the colour, and t is not clamped: values outside 0 to 1 extrapolate.
Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white it mixes towards carries c's own alpha, so lightening never changes the transparency.
Rgba Lighter(const Rgba& c, double t) {
  return Mix(c, {1, 1, 1, c.a}, t);
}
Rgba Darker(const Rgba& c, double t) {
  return Mix(c, {0, 0, 0, c.a}, t);
}
// Replaces the alpha outright; it does not multiply it with the one already in c.
Rgba WithAlpha(const Rgba& c, double alpha) {
  return {c.r, c.g, c.b, alpha};
}

Surface NewSurface(int w, int h) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), SurfaceDeleter{});
}

// Cairo reports a failed load through the surface status, not a null pointer. The error surface is
// released by its owner here and the caller gets null.
Surface LoadPng(const std::string& path) {
  Surface s(cairo_image_surface_create_from_png(path.c_str()), SurfaceDeleter{});
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

int Width(const Surface& s) {
  return cairo_image_surface_get_width(s.get());
}
int Height(const Surface& s) {
  return cairo_image_surface_get_height(s.get());
}

bool WritePng(const Surface& s, const std::string& path) {
  // Completes any pending drawing before the pixels are read.
  cairo_surface_flush(s.get());
  return cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Pen::Pen(const Surface& s) : cr_(cairo_create(s.get())) {}
Pen::~Pen() {
  cairo_destroy(cr_);
}

void SetColor(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The radius is capped at half the shorter side: 100 x 20 with radius 30 gets 10, which gives
// round ends. Cairo joins the four arcs with straight edges.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  const double r = std::min({radius, w / 2, h / 2});
  // Stops cairo from drawing a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so only the creator's reference is dropped
  // here.
  cairo_pattern_destroy(p);
}

void SetRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// Fills whole shapes from the largest inwards, so the layers pile up and darken towards the
// rectangle. With spread 4 there are 4 layers: the outermost grows by 4 at 0.03 of alpha, the
// innermost by 1 at 0.48.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha) {
  const int steps = std::max(1, static_cast<int>(spread));
  for (int i = steps; i >= 1; --i) {
    const double grow = spread * i / steps;
    const double t = 1.0 - static_cast<double>(i) / (steps + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha * t * t / steps * 3.0);
    RoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
    cairo_fill(cr);
  }
}

namespace {

const char* FontFile(FontId font) {
  switch (font) {
    case FontId::SansBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case FontId::Sans:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case FontId::SerifBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case FontId::MonoBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    case FontId::Cjk:
      return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  }
  return "";
}

// Faces live for the whole run of the tool.
cairo_font_face_t* Face(FontId font) {
  static FT_Library library = nullptr;
  static std::map<FontId, cairo_font_face_t*> faces;
  // A null entry counts as a hit too, so a font that failed to load is neither retried nor
  // reported again.
  if (auto it = faces.find(font); it != faces.end()) return it->second;
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face ft = nullptr;
  // Index 0 selects the first face, which matters for a .ttc collection.
  if (FT_New_Face(library, FontFile(font), 0, &ft) != 0) {
    std::fprintf(stderr, "artgen: cannot load font %s\n", FontFile(font));
    faces[font] = nullptr;
    return nullptr;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  faces[font] = face;
  return face;
}

}  // namespace

void UseFont(cairo_t* cr, FontId font) {
  // If the font cannot be loaded, the context keeps the face it had.
  if (cairo_font_face_t* face = Face(font)) cairo_set_font_face(cr, face);
}

bool TextPathFitted(cairo_t* cr, FontId font, const std::string& text, double x, double y, double w, double h,
                    double minAspect) {
  cairo_font_face_t* face = Face(font);
  if (!face) return false;
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, 100);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting the outline scales evenly, so what is measured at size 100 still holds after
  // scaling.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  // Measure the ink of the text at size 100 around the origin.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, text.c_str());
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  // The floor of 1 avoids dividing by zero when the text has no ink, such as a lone space.
  const double inkW = std::max(1.0, x2 - x1), inkH = std::max(1.0, y2 - y1);

  double sy = std::min(h / inkH, w / inkW);
  double sx = sy;
  if (h / inkH > w / inkW) {
    // Width-limited: narrow the glyphs (down to minAspect) before shrinking them.
    sy = h / inkH;
    sx = w / inkW;
    // Ink 200 x 50 in a 100 x 50 box gives sx 0.5 and sy 1. That is narrower than 0.62, so sy
    // drops to about 0.81 and the text ends up 100 wide and 40 high.
    if (sx / sy < minAspect) sy = sx / minAspect;
  }
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, sx, sy);
  // Centres the measured ink, not the baseline or advance width, so glyphs with uneven side
  // bearings still look centred.
  cairo_translate(cr, -(x1 + x2) / 2, -(y1 + y2) / 2);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);  // the path stays, already in device space
  return true;
}

void FillTextFitted(cairo_t* cr, FontId font, const std::string& text, double x, double y, double w, double h,
                    const Rgba& color, double minAspect) {
  cairo_new_path(cr);
  if (!TextPathFitted(cr, font, text, x, y, w, h, minAspect)) return;
  SetColor(cr, color);
  cairo_fill(cr);
}

}  // namespace artgen
