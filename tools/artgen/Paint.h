// Small drawing layer over cairo: owned surfaces, colours, rounded shapes and text fitted
// into boxes with fonts loaded straight from their files (no font substitution, so the
// output is the same on every machine with the same Debian font packages).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace artgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// Colour from 0xRRGGBB and an alpha.
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(const Rgba& a, const Rgba& b, double t);
Rgba Lighter(const Rgba& c, double t);  // towards white
Rgba Darker(const Rgba& c, double t);   // towards black
Rgba WithAlpha(const Rgba& c, double alpha);

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::shared_ptr<cairo_surface_t>;

Surface NewSurface(int w, int h);
Surface LoadPng(const std::string& path);
int Width(const Surface& s);
int Height(const Surface& s);
bool WritePng(const Surface& s, const std::string& path);

// A drawing context bound to a surface; destroys the context when it goes out of scope.
class Pen {
 public:
  explicit Pen(const Surface& s);
  ~Pen();
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  cairo_t* cr() const { return cr_; }
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

void SetColor(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Vertical linear gradient from top colour to bottom colour over [y0, y1].
void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void SetRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer);
// Soft drop shadow of a rounded rectangle, drawn as a few widening translucent rings.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha);

enum class FontId { SansBold, Sans, SerifBold, MonoBold, Cjk };
void UseFont(cairo_t* cr, FontId font);

// Adds the outline of `text` to the current path, scaled uniformly (or narrowed
// horizontally down to `minAspect` before shrinking) so its ink fits the box and centred
// in it. Returns false if the font could not be loaded.
bool TextPathFitted(cairo_t* cr, FontId font, const std::string& text, double x, double y, double w, double h,
                    double minAspect = 0.62);
// Fills `text` fitted into the box.
void FillTextFitted(cairo_t* cr, FontId font, const std::string& text, double x, double y, double w, double h,
                    const Rgba& color, double minAspect = 0.62);

}  // namespace artgen
