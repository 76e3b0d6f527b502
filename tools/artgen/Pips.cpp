/*
 * Names the four suits and builds their outlines as cairo paths. Each shape is defined once in a
 * unit square, and PipPath moves and scales it into place, leaving the colour and the fill to the
 * caller.
 */
#include "tools/artgen/Pips.h"

#include <cmath>

namespace artgen {

// Masking with 3 keeps the index inside the table, so 4 wraps round to diamonds.
const char* SuitName(int suit) {
  static const char* names[] = {"diamonds", "hearts", "spades", "clubs"};
  return names[suit & 3];
}

namespace {

// Shapes are drawn in a [-1, 1] square, y down.
void Heart(cairo_t* cr) {
  // Runs from the bottom tip up the left side and back down the right. The second three curves
  // mirror the first with x negated, so change both halves together.
  cairo_move_to(cr, 0, 0.95);
  cairo_curve_to(cr, -0.35, 0.6, -1.0, 0.2, -1.0, -0.35);
  cairo_curve_to(cr, -1.0, -0.75, -0.7, -0.95, -0.48, -0.95);
  cairo_curve_to(cr, -0.22, -0.95, -0.06, -0.8, 0, -0.6);
  cairo_curve_to(cr, 0.06, -0.8, 0.22, -0.95, 0.48, -0.95);
  cairo_curve_to(cr, 0.7, -0.95, 1.0, -0.75, 1.0, -0.35);
  cairo_curve_to(cr, 1.0, 0.2, 0.35, 0.6, 0, 0.95);
  cairo_close_path(cr);
}

void Diamond(cairo_t* cr) {
  cairo_move_to(cr, 0, -1.0);
  cairo_curve_to(cr, 0.22, -0.62, 0.5, -0.3, 0.8, 0);
  cairo_curve_to(cr, 0.5, 0.3, 0.22, 0.62, 0, 1.0);
  cairo_curve_to(cr, -0.22, 0.62, -0.5, 0.3, -0.8, 0);
  cairo_curve_to(cr, -0.5, -0.3, -0.22, -0.62, 0, -1.0);
  cairo_close_path(cr);
}

void Stem(cairo_t* cr) {
  // Clockwise like the other outlines, so overlaps never cancel out under the winding rule.
  cairo_move_to(cr, 0.08, 0.3);
  cairo_curve_to(cr, 0.1, 0.65, 0.25, 0.85, 0.45, 0.97);
  cairo_line_to(cr, -0.45, 0.97);
  cairo_curve_to(cr, -0.25, 0.85, -0.1, 0.65, -0.08, 0.3);
  cairo_close_path(cr);
}

void Spade(cairo_t* cr) {
  cairo_move_to(cr, 0, -1.0);
  cairo_curve_to(cr, 0.3, -0.6, 0.95, -0.3, 0.95, 0.2);
  cairo_curve_to(cr, 0.95, 0.55, 0.68, 0.72, 0.45, 0.72);
  // The notch between the lobes ends at y 0.45, below the stem's top at 0.3, so body and stem
  // overlap without a gap.
  cairo_curve_to(cr, 0.22, 0.72, 0.07, 0.6, 0, 0.45);
  cairo_curve_to(cr, -0.07, 0.6, -0.22, 0.72, -0.45, 0.72);
  cairo_curve_to(cr, -0.68, 0.72, -0.95, 0.55, -0.95, 0.2);
  cairo_curve_to(cr, -0.95, -0.3, -0.3, -0.6, 0, -1.0);
  cairo_close_path(cr);
  Stem(cr);
}

void Club(cairo_t* cr) {
  const double r = 0.43;
  // Starting a new subpath for each circle keeps a stray line from joining the leaves.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -0.5, r, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -0.5, 0.17, r, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.5, 0.17, r, 0, 2 * M_PI);
  cairo_close_path(cr);
  // Fill the gap between the three leaves.
  cairo_move_to(cr, 0, -0.3);
  cairo_line_to(cr, 0.35, 0.1);
  cairo_line_to(cr, 0, 0.35);
  cairo_line_to(cr, -0.35, 0.1);
  cairo_close_path(cr);
  Stem(cr);
}

}  // namespace

void PipPath(cairo_t* cr, int suit, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Half the size is one unit: at size 64 the diamond spans 64 in height but 51.2 in width, as its
  // side points sit at 0.8.
  cairo_scale(cr, size / 2, size / 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  switch (suit) {
    case kDiamonds:
      Diamond(cr);
      break;
    case kHearts:
      Heart(cr);
      break;
    case kSpades:
      Spade(cr);
      break;
    default:
      Club(cr);
      break;
  }
  // Restoring brings back the caller's transform but keeps the path, whose points were already
  // transformed when added.
  cairo_restore(cr);
}

}  // namespace artgen
