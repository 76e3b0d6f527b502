/*
 * Draws the interface and effect pictures with cairo and packs them into two named atlases. Simple
 * symbols are functions in one table that draw in a 100 x 100 box; GlyphSprite turns such a
 * function into a tinted picture of a given size, and ColorGlyph sets that picture on a coloured
 * disc. The other sprite functions each build a new surface from scratch, layering shapes from
 * back to front, since later paint covers earlier paint. The two Write functions at the end choose
 * sizes and colours, give each picture its atlas name and, for stretchable ones, its nine-slice
 * margins, then return what the atlas reports on writing. The helpers share no mutable state
 * beyond the cairo context passed to them, whose current path carries over from one call to the
 * next until a stroke or fill empties it.
 */
#include "tools/artgen/InterfaceArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Pips.h"

namespace artgen {

namespace {

// ---------------------------------------------------------------------------------------
// Line glyphs, drawn in a 100 x 100 box with round strokes; the caller picks size and ink.

using GlyphFn = std::function<void(cairo_t*)>;

// Alpha 0 is what counts: Panel tests edge.a and draws no border for this value.
const Rgba kNone{0, 0, 0, 0};

// Only adds to the path. Each call starts with a move, so several lines stay separate and can
// share one Stroke.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Uses up the current path, so shapes added afterwards start afresh. The width is in user units
// and scales with the context: 8 in a glyph drawn at 64 pixels comes out as 5.12 pixels.
void Stroke(cairo_t* cr, double width = 8) {
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The new sub-path matters: cairo_arc otherwise joins the current point to the start of the arc
// with a straight line, which would link circles collected in one path.
void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// Walks 2 * points corners, outer and inner by turns, M_PI / points apart; five points give steps
// of 36 degrees. Y grows downward, so the default rotation of -M_PI / 2 puts the first tip at the
// top, while rotation 0 puts it on the right. Equal radii give a regular polygon with 2 * points
// sides.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotation = -M_PI / 2) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 ? inner : outer, a = rotation + i * M_PI / points;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The tip lies size units ahead of (x, y) along angle, and the two rear corners lie 0.8 * size
// away, 2.3 radians (about 132 degrees) to either side. It fills straight away, together with
// anything still in the path, so a shaft has to be stroked before this call.
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size) {
  cairo_move_to(cr, x + size * std::cos(angle), y + size * std::sin(angle));
  cairo_line_to(cr, x + size * 0.8 * std::cos(angle + 2.3), y + size * 0.8 * std::sin(angle + 2.3));
  cairo_line_to(cr, x + size * 0.8 * std::cos(angle - 2.3), y + size * 0.8 * std::sin(angle - 2.3));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Turns the card about its own centre. cairo_restore undoes the translation and rotation but not
// the path, which cairo does not keep in the saved state, so the caller can still stroke or fill
// the outline in its own coordinates.
void CardOutline(cairo_t* cr, double x, double y, double w, double h, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_rotate(cr, angle);
  RoundedRect(cr, -w / 2, -h / 2, w, h, 7);
  cairo_restore(cr);
}

// Palm, fingers and thumb are gathered into one path and filled once. The thumb is drawn around x
// = 30, on the left; for the other hand the context is mirrored by x -> 100 - x, which moves it to
// around x = 70.
void Hand(cairo_t* cr, bool thumbLeft) {
  cairo_save(cr);
  if (!thumbLeft) {
    cairo_translate(cr, 100, 0);
    cairo_scale(cr, -1, 1);
  }
  RoundedRect(cr, 34, 46, 42, 40, 12);
  // Fingers start at x = 36, 46, 56 and 66; the outer two begin 8 units lower, at y = 26 instead
  // of 18, which makes them look shorter.
  for (int i = 0; i < 4; ++i) RoundedRect(cr, 36 + i * 10, 18 + (i == 0 || i == 3 ? 8 : 0), 8, 40, 4);
  cairo_save(cr);
  cairo_translate(cr, 30, 62);
  cairo_rotate(cr, -0.6);
  RoundedRect(cr, -6, -20, 10, 28, 5);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Maps a name to its drawing function. The functions rely on what GlyphSprite sets up: the
// 100-unit scale, round caps and joins, an opaque white source and a layer of their own.
// WriteInterfaceAtlas makes two icons from each entry, so a new entry reaches the atlas by itself,
// while renaming one changes atlas names and can break the lookups by name there.
std::map<std::string, GlyphFn> Glyphs() {
  std::map<std::string, GlyphFn> g;
  g["newgame"] = [](cairo_t* cr) {
    CardOutline(cr, 22, 18, 38, 54, -0.25);
    Stroke(cr, 7);
    CardOutline(cr, 40, 28, 38, 54, 0.12);
    cairo_save(cr);
    // Erases what the front card covers of the rear one, so the rear outline does not show
    // through. The fill keeps the path, and the restore brings back the normal operator, so the
    // following Stroke draws the front outline.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    Stroke(cr, 7);
    // 59, 55 is the middle of the front card: 40 + 38 / 2 and 28 + 54 / 2.
    PipPath(cr, kSpades, 59, 55, 20);
    cairo_fill(cr);
  };
  g["menu"] = [](cairo_t* cr) {
    for (int i = 0; i < 3; ++i) Line(cr, 20, 28 + i * 22, 80, 28 + i * 22);
    Stroke(cr);
  };
  g["hint"] = [](cairo_t* cr) {
    // Angles grow clockwise on screen, so this runs 270 degrees over the top and leaves the gap at
    // the bottom. The next two lines narrow that gap into the neck from x = 60 to x = 40, and
    // closing the path returns to the arc's start.
    cairo_arc(cr, 50, 40, 22, 0.75 * M_PI, 2.25 * M_PI);
    cairo_line_to(cr, 60, 70);
    cairo_line_to(cr, 40, 70);
    cairo_close_path(cr);
    Stroke(cr, 7);
    Line(cr, 40, 81, 60, 81);
    Line(cr, 44, 91, 56, 91);
    Stroke(cr, 7);
  };
  g["undo"] = [](cairo_t* cr) {
    cairo_arc(cr, 54, 56, 26, -M_PI / 2, M_PI * 0.75);
    Stroke(cr, 9);
    ArrowHead(cr, 28, 30, M_PI, 18);
  };
  g["wand"] = [](cairo_t* cr) {
    Line(cr, 20, 82, 62, 40);
    Stroke(cr, 10);
    // Four points with rotation 0 place the tips exactly right, down, left and up, giving a
    // sparkle rather than a five-pointed star.
    StarPath(cr, 70, 30, 18, 7, 4, 0);
    cairo_fill(cr);
    Circle(cr, 40, 24, 4);
    Circle(cr, 84, 60, 4);
    cairo_fill(cr);
  };
  g["daily"] = [](cairo_t* cr) {
    RoundedRect(cr, 16, 22, 68, 62, 10);
    Stroke(cr, 7);
    Line(cr, 16, 40, 84, 40);
    Line(cr, 34, 14, 34, 28);
    Line(cr, 66, 14, 66, 28);
    Stroke(cr, 7);
    // Six day dots at x = 33, 50, 67 and y = 55, 70, collected in one path for a single fill.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) Circle(cr, 33 + c * 17, 55 + r * 15, 4);
    cairo_fill(cr);
  };
  g["goals"] = [](cairo_t* cr) {
    Circle(cr, 50, 52, 34);
    Stroke(cr, 7);
    Circle(cr, 50, 52, 18);
    Stroke(cr, 7);
    Circle(cr, 50, 52, 6);
    cairo_fill(cr);
  };
  g["theme"] = [](cairo_t* cr) {
    cairo_move_to(cr, 50, 16);
    cairo_curve_to(cr, 86, 16, 92, 50, 82, 62);
    cairo_curve_to(cr, 74, 72, 62, 62, 58, 74);
    cairo_curve_to(cr, 54, 86, 44, 86, 36, 84);
    cairo_curve_to(cr, 14, 76, 12, 50, 18, 38);
    cairo_curve_to(cr, 24, 24, 36, 16, 50, 16);
    cairo_close_path(cr);
    Stroke(cr, 7);
    Circle(cr, 36, 40, 6);
    Circle(cr, 54, 32, 6);
    Circle(cr, 70, 44, 6);
    Circle(cr, 32, 60, 6);
    cairo_fill(cr);
  };
  g["options"] = [](cairo_t* cr) {
    // Eight gear teeth, 45 degrees apart, as short radial lines from radius 26 to 38. Their inner
    // ends sit on the radius of the ring stroked next, which joins them into one wheel.
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      Line(cr, 50 + 26 * std::cos(a), 50 + 26 * std::sin(a), 50 + 38 * std::cos(a), 50 + 38 * std::sin(a));
    }
    Stroke(cr, 12);
    Circle(cr, 50, 50, 26);
    Stroke(cr, 8);
    Circle(cr, 50, 50, 9);
    Stroke(cr, 7);
  };
  g["stats"] = [](cairo_t* cr) {
    RoundedRect(cr, 18, 52, 16, 32, 3);
    RoundedRect(cr, 42, 30, 16, 54, 3);
    RoundedRect(cr, 66, 42, 16, 42, 3);
    cairo_fill(cr);
  };
  g["up"] = [](cairo_t* cr) {
    cairo_move_to(cr, 24, 62);
    cairo_line_to(cr, 50, 36);
    cairo_line_to(cr, 76, 62);
    Stroke(cr, 10);
  };
  g["down"] = [](cairo_t* cr) {
    cairo_move_to(cr, 24, 38);
    cairo_line_to(cr, 50, 64);
    cairo_line_to(cr, 76, 38);
    Stroke(cr, 10);
  };
  g["play"] = [](cairo_t* cr) {
    cairo_move_to(cr, 34, 22);
    cairo_line_to(cr, 80, 50);
    cairo_line_to(cr, 34, 78);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Filling and then stroking the same path grows the triangle by 4 units all round and rounds
    // its corners.
    cairo_fill_preserve(cr);
    Stroke(cr, 8);
  };
  g["close"] = [](cairo_t* cr) {
    Line(cr, 26, 26, 74, 74);
    Line(cr, 74, 26, 26, 74);
    Stroke(cr, 10);
  };
  g["back"] = [](cairo_t* cr) {
    cairo_move_to(cr, 60, 22);
    cairo_line_to(cr, 32, 50);
    cairo_line_to(cr, 60, 78);
    Stroke(cr, 10);
  };
  // Copies the function stored above, so "back" has to be entered first: operator[] on a missing
  // key would store an empty function, and calling that throws.
  g["prev"] = g["back"];
  // Mirror image of "back" about x = 50: 60 becomes 40 and 32 becomes 68.
  g["next"] = [](cairo_t* cr) {
    cairo_move_to(cr, 40, 22);
    cairo_line_to(cr, 68, 50);
    cairo_line_to(cr, 40, 78);
    Stroke(cr, 10);
  };
  g["info"] = [](cairo_t* cr) {
    Circle(cr, 50, 50, 36);
    Stroke(cr, 7);
    Circle(cr, 50, 32, 5.5);
    cairo_fill(cr);
    Line(cr, 50, 46, 50, 70);
    Stroke(cr, 9);
  };
  g["help"] = [](cairo_t* cr) {
    Circle(cr, 50, 50, 36);
    Stroke(cr, 7);
    // No new sub-path is needed, because the Stroke before it has emptied the path. The arc starts
    // at the left, runs over the top and ends at the lower right, from where the line leads to the
    // stem.
    cairo_arc(cr, 50, 40, 11, M_PI, 2.35 * M_PI);
    cairo_line_to(cr, 50, 58);
    Stroke(cr, 8);
    Circle(cr, 50, 70, 5);
    cairo_fill(cr);
  };
  g["score"] = [](cairo_t* cr) {
    StarPath(cr, 50, 53, 36, 15);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, 7);
  };
  g["time"] = [](cairo_t* cr) {
    Circle(cr, 50, 50, 34);
    Stroke(cr, 7);
    cairo_move_to(cr, 50, 30);
    cairo_line_to(cr, 50, 50);
    cairo_line_to(cr, 64, 60);
    Stroke(cr, 7);
  };
  g["moves"] = [](cairo_t* cr) {
    // The shaft stops at 72 and its round cap reaches 75.5, which the arrowhead drawn around 76
    // covers. A longer shaft would blunt the tip at x = 90.
    Line(cr, 20, 36, 72, 36);
    Stroke(cr, 7);
    ArrowHead(cr, 76, 36, 0, 14);
    Line(cr, 80, 66, 28, 66);
    Stroke(cr, 7);
    ArrowHead(cr, 24, 66, M_PI, 14);
  };
  g["sound_on"] = [](cairo_t* cr) {
    cairo_move_to(cr, 16, 40);
    cairo_line_to(cr, 30, 40);
    cairo_line_to(cr, 50, 22);
    cairo_line_to(cr, 50, 78);
    cairo_line_to(cr, 30, 60);
    cairo_line_to(cr, 16, 60);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The sound waves are arcs about one centre, opening 0.9 radians (about 52 degrees) above and
    // below the horizontal.
    cairo_arc(cr, 52, 50, 16, -0.9, 0.9);
    Stroke(cr, 6);
    cairo_arc(cr, 52, 50, 30, -0.9, 0.9);
    Stroke(cr, 6);
  };
  g["sound_off"] = [](cairo_t* cr) {
    cairo_move_to(cr, 16, 40);
    cairo_line_to(cr, 30, 40);
    cairo_line_to(cr, 50, 22);
    cairo_line_to(cr, 50, 78);
    cairo_line_to(cr, 30, 60);
    cairo_line_to(cr, 16, 60);
    cairo_close_path(cr);
    cairo_fill(cr);
    Line(cr, 62, 38, 84, 62);
    Line(cr, 84, 38, 62, 62);
    Stroke(cr, 7);
  };
  g["language"] = [](cairo_t* cr) {
    Circle(cr, 50, 50, 34);
    Stroke(cr, 6);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    // The squeeze applies only while the path is built and turns the circle into an ellipse 15.3
    // units in half-width. Restoring before Stroke keeps the line equally thick all round;
    // stroking under the scale would thin it at the sides.
    cairo_scale(cr, 0.45, 1);
    Circle(cr, 0, 0, 34);
    cairo_restore(cr);
    Stroke(cr, 6);
    Line(cr, 16, 50, 84, 50);
    // The ends fit the globe: 18 units above or below the centre, a circle of radius 34 is 28.8
    // wide to each side, so 22 and 78 fall just inside it.
    Line(cr, 22, 32, 78, 32);
    Line(cr, 22, 68, 78, 68);
    Stroke(cr, 5);
  };
  g["hand_left"] = [](cairo_t* cr) { Hand(cr, false); };
  g["hand_right"] = [](cairo_t* cr) { Hand(cr, true); };
  g["orientation"] = [](cairo_t* cr) {
    RoundedRect(cr, 30, 16, 40, 68, 8);
    Stroke(cr, 7);
    Circle(cr, 50, 74, 3.5);
    cairo_fill(cr);
    cairo_arc(cr, 50, 50, 44, -0.35 * M_PI, -0.12 * M_PI);
    Stroke(cr, 5);
    // The head sits on the end point of the arc, radius 44 at -0.12 * M_PI. Its direction of 0.4 *
    // M_PI is close to the clockwise tangent there, 0.38 * M_PI, so a change to the arc's end
    // angle needs a matching change in all three expressions.
    ArrowHead(cr, 50 + 44 * std::cos(-0.12 * M_PI), 50 + 44 * std::sin(-0.12 * M_PI), 0.4 * M_PI, 10);
  };
  g["notify"] = [](cairo_t* cr) {
    cairo_move_to(cr, 24, 70);
    cairo_curve_to(cr, 30, 60, 28, 50, 30, 40);
    cairo_curve_to(cr, 34, 18, 66, 18, 70, 40);
    cairo_curve_to(cr, 72, 50, 70, 60, 76, 70);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, 7);
    cairo_arc(cr, 50, 78, 8, 0, M_PI);
    Stroke(cr, 7);
  };
  g["draw1"] = [](cairo_t* cr) {
    CardOutline(cr, 28, 18, 44, 64, 0);
    Stroke(cr, 7);
    // White serves only as an opaque colour; GlyphSprite keeps the coverage and replaces the
    // colour, so the digit gets the same ink as the outline.
    FillTextFitted(cr, FontId::SansBold, "1", 38, 32, 24, 36, Hex(0xffffff));
  };
  g["draw3"] = [](cairo_t* cr) {
    CardOutline(cr, 16, 22, 40, 58, -0.2);
    Stroke(cr, 6);
    CardOutline(cr, 42, 20, 42, 60, 0.05);
    cairo_save(cr);
    // The same cut-out as in "newgame": the front card is cleared before its outline is stroked,
    // which also leaves an empty face for the digit.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    Stroke(cr, 6);
    FillTextFitted(cr, FontId::SansBold, "3", 52, 34, 22, 32, Hex(0xffffff));
  };
  g["rate"] = [](cairo_t* cr) {
    StarPath(cr, 50, 53, 38, 16);
    cairo_fill(cr);
  };
  g["video"] = [](cairo_t* cr) {
    RoundedRect(cr, 12, 26, 76, 50, 12);
    Stroke(cr, 7);
    cairo_move_to(cr, 42, 38);
    cairo_line_to(cr, 62, 51);
    cairo_line_to(cr, 42, 64);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  g["share"] = [](cairo_t* cr) {
    Line(cr, 30, 50, 70, 28);
    Line(cr, 30, 50, 70, 72);
    Stroke(cr, 6);
    // The discs come after the lines and hide their ends.
    Circle(cr, 30, 50, 11);
    Circle(cr, 70, 28, 11);
    Circle(cr, 70, 72, 11);
    cairo_fill(cr);
  };
  g["reset"] = [](cairo_t* cr) {
    cairo_arc(cr, 50, 50, 30, -0.3 * M_PI, 1.55 * M_PI);
    Stroke(cr, 8);
    ArrowHead(cr, 50 + 30 * std::cos(-0.3 * M_PI), 50 + 30 * std::sin(-0.3 * M_PI), 0.2 * M_PI, 16);
  };
  g["trophy"] = [](cairo_t* cr) {
    cairo_move_to(cr, 30, 18);
    cairo_line_to(cr, 70, 18);
    cairo_curve_to(cr, 70, 50, 62, 60, 50, 62);
    cairo_curve_to(cr, 38, 60, 30, 50, 30, 18);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The handles are two half circles. The left one runs clockwise through its leftmost point;
    // the right one uses the same angles with cairo_arc_negative, which runs the other way,
    // through its rightmost point. The new sub-path between them prevents a line across the cup.
    cairo_arc(cr, 30, 34, 12, 0.5 * M_PI, 1.5 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 70, 34, 12, 0.5 * M_PI, 1.5 * M_PI);
    Stroke(cr, 6);
    Line(cr, 50, 62, 50, 76);
    Line(cr, 34, 82, 66, 82);
    Stroke(cr, 8);
  };
  g["check"] = [](cairo_t* cr) {
    cairo_move_to(cr, 22, 52);
    cairo_line_to(cr, 42, 72);
    cairo_line_to(cr, 80, 30);
    Stroke(cr, 11);
  };
  g["lock"] = [](cairo_t* cr) {
    RoundedRect(cr, 24, 44, 52, 42, 8);
    cairo_fill(cr);
    // The upper half circle ends at x = 33 and 67 (50 -/+ 17), where the two short legs take over
    // and run down to 48, inside the body that begins at 44.
    cairo_arc(cr, 50, 42, 17, M_PI, 2 * M_PI);
    Line(cr, 33, 42, 33, 48);
    Line(cr, 67, 42, 67, 48);
    Stroke(cr, 8);
  };
  g["plus"] = [](cairo_t* cr) {
    Line(cr, 50, 22, 50, 78);
    Line(cr, 22, 50, 78, 50);
    Stroke(cr, 10);
  };
  g["ad"] = g["video"];
  g["restart"] = g["reset"];
  g["random"] = [](cairo_t* cr) {  // a die showing five
    RoundedRect(cr, 20, 20, 60, 60, 12);
    Stroke(cr, 7);
    // The first element fixes the list's type as std::pair<int, int>, which lets the others be
    // plain braces.
    for (auto [x, y] : {std::pair{36, 36}, {64, 36}, {50, 50}, {36, 64}, {64, 64}}) Circle(cr, x, y, 5.5);
    cairo_fill(cr);
  };
  g["contact"] = [](cairo_t* cr) {  // envelope
    RoundedRect(cr, 14, 26, 72, 50, 8);
    Stroke(cr, 7);
    cairo_move_to(cr, 18, 32);
    cairo_line_to(cr, 50, 56);
    cairo_line_to(cr, 82, 32);
    Stroke(cr, 6);
  };
  g["invite"] = [](cairo_t* cr) {  // a person and a plus
    Circle(cr, 40, 34, 13);
    Stroke(cr, 7);
    cairo_arc(cr, 40, 84, 26, M_PI, 2 * M_PI);
    Stroke(cr, 7);
    Line(cr, 78, 30, 78, 54);
    Line(cr, 66, 42, 90, 42);
    Stroke(cr, 7);
  };
  g["quit"] = [](cairo_t* cr) {  // leaving through a door
    cairo_move_to(cr, 56, 20);
    cairo_line_to(cr, 24, 20);
    cairo_line_to(cr, 24, 80);
    cairo_line_to(cr, 56, 80);
    Stroke(cr, 7);
    Line(cr, 44, 50, 76, 50);
    Stroke(cr, 7);
    ArrowHead(cr, 82, 50, 0, 14);
  };
  g["backdrop"] = [](cairo_t* cr) {  // a framed landscape
    RoundedRect(cr, 14, 20, 72, 60, 8);
    Stroke(cr, 7);
    cairo_move_to(cr, 22, 72);
    cairo_line_to(cr, 42, 48);
    cairo_line_to(cr, 56, 62);
    cairo_line_to(cr, 66, 52);
    cairo_line_to(cr, 80, 72);
    cairo_close_path(cr);
    cairo_fill(cr);
    Circle(cr, 66, 36, 6);
    cairo_fill(cr);
  };
  g["cardback"] = [](cairo_t* cr) {
    CardOutline(cr, 26, 14, 48, 72, 0);
    Stroke(cr, 7);
    for (int i = 0; i < 3; ++i) Line(cr, 36, 34 + i * 16, 64, 34 + i * 16);
    Stroke(cr, 5);
  };
  g["cardfront"] = [](cairo_t* cr) {
    CardOutline(cr, 26, 14, 48, 72, 0);
    Stroke(cr, 7);
    PipPath(cr, kHearts, 50, 52, 26);
    cairo_fill(cr);
  };
  g["crown"] = [](cairo_t* cr) {
    cairo_save(cr);
    // Fits the crown's corners, 6 to 94 across and 10 to 70 down, into the box with a margin: they
    // land at 14.8 to 85.2 and 24 to 72. The path survives the restore, so the fill can follow it.
    cairo_translate(cr, 10, 16);
    cairo_scale(cr, 0.8, 0.8);
    cairo_move_to(cr, 12, 70);
    cairo_line_to(cr, 6, 22);
    cairo_line_to(cr, 32, 42);
    cairo_line_to(cr, 50, 10);
    cairo_line_to(cr, 68, 42);
    cairo_line_to(cr, 94, 22);
    cairo_line_to(cr, 88, 70);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_fill(cr);
  };
  return g;
}

// Draws the glyph in white first and colours it afterwards as a whole, so overlapping strokes do
// not build up darker spots when the ink is translucent. One glyph function therefore serves any
// size and ink.
Surface GlyphSprite(const GlyphFn& glyph, int size, const Rgba& ink) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  cairo_scale(pen, size / 100.0, size / 100.0);
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  // The group gives the glyph a transparent layer of its own, where the clearing done by "newgame"
  // and "draw3" makes holes only in the glyph. It also saves the graphics state, so an operator,
  // line width or transform set by a glyph function ends with the pop.
  cairo_push_group(pen);
  SetColor(pen, {1, 1, 1, 1});
  glyph(pen);
  cairo_pop_group_to_source(pen);
  cairo_paint(pen);
  // Tint: keep the glyph's coverage, replace its colour.
  cairo_set_operator(pen, CAIRO_OPERATOR_IN);
  // Under the IN operator the result is the ink multiplied by the alpha already there: solid parts
  // take the ink's own alpha, such as 0.38 for a disabled button, and empty parts stay empty.
  cairo_identity_matrix(pen);
  SetColor(pen, ink);
  cairo_paint(pen);
  return s;
}

// ---------------------------------------------------------------------------------------
// Panels, buttons and toggles (nine-slice pictures).

Surface Panel(int w, int h, double radius, const Rgba& top, const Rgba& bottom, const Rgba& edge,
              double shadow) {
  Surface s = NewSurface(w, h);
  Pen pen(s);
  // The body shrinks by the shadow size on each side to leave room for the blur inside the
  // picture. A 128 x 128 panel with shadow 14 has a body of 100 x 100 starting at 14, 14; its
  // nine-slice margins must cover shadow plus radius, 14 + 28 = 42.
  const double pad = shadow;
  if (shadow > 0) SoftShadow(pen, pad, pad + 2, w - 2 * pad, h - 2 * pad, radius, shadow - 1, 0.25);
  RoundedRect(pen, pad, pad, w - 2 * pad, h - 2 * pad, radius);
  SetVerticalGradient(pen, pad, h - pad, top, bottom);
  cairo_fill_preserve(pen);
  // The line is centred on the body's boundary. With shadow 0 that boundary is the picture's own
  // edge, so of the 2 pixels only the inner one shows.
  if (edge.a > 0) {
    SetColor(pen, edge);
    cairo_set_line_width(pen, 2);
    cairo_stroke(pen);
  }
  // Drops the path that cairo_fill_preserve leaves behind when no border was stroked.
  cairo_new_path(pen);
  return s;
}

// Two equal shapes 6 pixels apart: the darker one spans y = 10 to 100 and the face covers y = 4 to
// 94, so a strip of 6 pixels stays visible below. The nine-slice margins given where the buttons
// are added depend on these sizes.
Surface Button(const Rgba& color) {
  Surface s = NewSurface(120, 104);
  Pen pen(s);
  RoundedRect(pen, 4, 10, 112, 90, 30);  // lower rim gives the button depth
  SetColor(pen, Darker(color, 0.22));
  cairo_fill(pen);
  RoundedRect(pen, 4, 4, 112, 90, 30);
  SetVerticalGradient(pen, 4, 94, Lighter(color, 0.12), color);
  cairo_fill(pen);
  return s;
}

Surface Toggle(bool on) {
  Surface s = NewSurface(112, 64);
  Pen pen(s);
  RoundedRect(pen, 4, 6, 104, 52, 26);
  SetColor(pen, on ? Hex(0x34b36b) : Hex(0xc3c9d2));
  cairo_fill(pen);
  // The two knob positions mirror each other about the middle of the picture, x = 56. The faint
  // disc drawn first is one pixel larger and lower than the knob and shows as its shadow.
  const double cx = on ? 82 : 30;
  cairo_arc(pen, cx, 33, 22, 0, 2 * M_PI);
  SetColor(pen, Hex(0x000000, 0.15));
  cairo_fill(pen);
  cairo_arc(pen, cx, 32, 21, 0, 2 * M_PI);
  SetColor(pen, Hex(0xffffff));
  cairo_fill(pen);
  return s;
}

// The outline is added once, before the branches, and each branch uses it up: the "on" state fills
// it and then draws a dot or a tick, while the "off" state fills it white and strokes the same
// path in gray.
Surface Check(bool on, bool round) {
  Surface s = NewSurface(64, 64);
  Pen pen(s);
  if (round)
    Circle(pen, 32, 32, 26);
  else
    RoundedRect(pen, 6, 6, 52, 52, 12);
  if (on) {
    SetColor(pen, Hex(0x2f8fe0));
    cairo_fill(pen);
    if (round) {
      Circle(pen, 32, 32, 11);
      SetColor(pen, Hex(0xffffff));
      cairo_fill(pen);
    } else {
      cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(pen, 19, 33);
      cairo_line_to(pen, 28, 42);
      cairo_line_to(pen, 45, 22);
      SetColor(pen, Hex(0xffffff));
      Stroke(pen, 7);
    }
  } else {
    SetColor(pen, Hex(0xffffff));
    cairo_fill_preserve(pen);
    SetColor(pen, Hex(0xb4bcc8));
    Stroke(pen, 4);
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Coloured pictures: crowns, stars, medals, gifts, wand, lock, ticks, trophy.

void CrownPath(cairo_t* cr, double w, double h) {
  // Corners are fractions of w and h, so the crown stretches to any picture size. It adds only the
  // path; CrownSprite and MonthMedal paint it in their own ways.
  cairo_move_to(cr, w * 0.12, h * 0.88);
  cairo_line_to(cr, w * 0.06, h * 0.28);
  cairo_line_to(cr, w * 0.32, h * 0.52);
  cairo_line_to(cr, w * 0.5, h * 0.12);
  cairo_line_to(cr, w * 0.68, h * 0.52);
  cairo_line_to(cr, w * 0.94, h * 0.28);
  cairo_line_to(cr, w * 0.88, h * 0.88);
  cairo_close_path(cr);
}

// Line widths and ball sizes follow w, so the 96 and 200 pixel versions keep the same look. With
// empty set, it returns after a gray silhouette and ignores the three colours, which is why the
// caller can pass blank ones.
Surface CrownSprite(int w, int h, const Rgba& light, const Rgba& dark, const Rgba& gem, bool empty) {
  Surface s = NewSurface(w, h);
  Pen pen(s);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  CrownPath(pen, w, h);
  if (empty) {
    SetColor(pen, Hex(0x000000, 0.12));
    cairo_fill_preserve(pen);
    SetColor(pen, Hex(0x9aa3af));
    Stroke(pen, w * 0.05);
    return s;
  }
  SetVerticalGradient(pen, 0, h, light, dark);
  cairo_fill_preserve(pen);
  SetColor(pen, Darker(dark, 0.25));
  Stroke(pen, w * 0.035);
  // Balls on the three upper tips. The coordinates repeat those in CrownPath, 0.28 for the outer
  // tips and 0.12 for the middle one, and have to change with them. A ball of radius 0.06 * w at x
  // = 0.06 * w just touches the picture's side.
  for (double x : {0.06, 0.5, 0.94}) {
    Circle(pen, w * x, h * (x == 0.5 ? 0.12 : 0.28), w * 0.06);
    SetColor(pen, light);
    cairo_fill(pen);
  }
  Circle(pen, w * 0.5, h * 0.66, w * 0.08);
  SetColor(pen, gem);
  cairo_fill(pen);
  RoundedRect(pen, w * 0.12, h * 0.8, w * 0.76, h * 0.1, 2);
  SetColor(pen, WithAlpha(Lighter(light, 0.5), 0.8));
  cairo_fill(pen);
  return s;
}

Surface StarSprite(int size, const Rgba& light, const Rgba& dark, bool shine) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  const double c = size / 2.0;
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  // A five-pointed star reaches its full radius upward but only about 0.81 of it downward, so the
  // centre is moved down by 6 percent. That leaves 0.16 * c free above and about 0.21 * c below,
  // instead of 0.10 and 0.27.
  StarPath(pen, c, c * 1.06, c * 0.9, c * 0.4);
  SetVerticalGradient(pen, 0, size, light, dark);
  cairo_fill_preserve(pen);
  SetColor(pen, Darker(dark, 0.2));
  Stroke(pen, size * 0.035);
  // A smaller translucent star over the face lightens its middle.
  if (shine) {
    StarPath(pen, c, c * 1.0, c * 0.42, c * 0.19);
    SetColor(pen, Hex(0xffffff, 0.35));
    cairo_fill(pen);
  }
  return s;
}

// Colours of one medal tier: light and dark are the ends of the face gradients, ribbon is for the
// tails.
struct Metal {
  Rgba light, dark, ribbon;
};

// Indexed by the tier that MedalSprite computes, 0 to 5, so the order of the rows decides which
// levels get which metal.
const Metal kMetals[6] = {
    {Hex(0xe7a96b), Hex(0x9a5a2b), Hex(0x3f7fc8)},  // bronze
    {Hex(0xf1f4f7), Hex(0x98a3b0), Hex(0xd14a4a)},  // silver
    {Hex(0xffe08a), Hex(0xd39a24), Hex(0x2f9e66)},  // gold
    {Hex(0x9ff0cf), Hex(0x1f9a72), Hex(0x6b4fc4)},  // jade
    {Hex(0xa9d2ff), Hex(0x2a62c9), Hex(0xe8a531)},  // sapphire
    {Hex(0xf0b3ff), Hex(0x8a2fb0), Hex(0xe6c24a)},  // amethyst
};

// Adds one outline of radius r about (c, c) without painting it. MedalSprite calls it twice with
// the same shape, for the rim and for the smaller face. Shape 5 and any other value take the
// default branch.
void MedalShape(cairo_t* cr, int shape, double c, double r) {
  switch (shape) {
    case 0:
      Circle(cr, c, c, r);
      break;
    case 1:
      StarPath(cr, c, c, r, r * 0.86, 16, 0);
      break;  // scalloped rim
    case 2:   // shield
      cairo_move_to(cr, c - r * 0.85, c - r * 0.8);
      cairo_line_to(cr, c + r * 0.85, c - r * 0.8);
      cairo_curve_to(cr, c + r * 0.9, c + r * 0.2, c + r * 0.5, c + r * 0.75, c, c + r);
      cairo_curve_to(cr, c - r * 0.5, c + r * 0.75, c - r * 0.9, c + r * 0.2, c - r * 0.85, c - r * 0.8);
      cairo_close_path(cr);
      break;
    case 3:
      StarPath(cr, c, c, r, r, 3, -M_PI / 2);
      break;  // hexagon (equal radii)
    case 4:
      StarPath(cr, c, c, r, r * 0.72, 8, -M_PI / 2);
      break;
    default:
      StarPath(cr, c, c, r, r * 0.8, 12, -M_PI / 2);
      break;
  }
}

// Medal for level `level` (1-based): six metals of five pieces each; inside a metal the
// number of stars on the face grows from one to five, and the emblem changes with the metal.
Surface MedalSprite(int level) {
  // Level 7 gives tier 6 / 5 = 1 and 6 % 5 + 1 = 2 stars; level 30 gives tier 5 with 5 stars. The
  // cap at 5 keeps higher levels inside kMetals, repeating the last metal. Level must be at least
  // 1: level 0 would yield no stars.
  const int tier = std::min(5, (level - 1) / 5), stars = (level - 1) % 5 + 1;
  const Metal& m = kMetals[tier];
  const int size = 128;
  const double c = size / 2.0;
  Surface s = NewSurface(size, size);
  Pen pen(s);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  // Ribbon tails behind the medal.
  for (int side = -1; side <= 1; side += 2) {
    // The sign of side mirrors one tail into the other. Each reaches 2 pixels past the middle so
    // that they overlap, and the point at size - 12 cuts the notch in the lower end.
    cairo_move_to(pen, c + side * 10, c);
    cairo_line_to(pen, c + side * 40, size - 2);
    cairo_line_to(pen, c + side * 28, size - 12);
    cairo_line_to(pen, c + side * 16, size - 2);
    cairo_line_to(pen, c + side * -2, c);
    cairo_close_path(pen);
    SetColor(pen, side < 0 ? m.ribbon : Darker(m.ribbon, 0.15));
    cairo_fill(pen);
  }
  // The disc sits 8 pixels above the middle to leave room for the tails. The translation below
  // does this for the rim, face, emblem and stars together, so their code can go on using c as the
  // centre.
  const double r = 46, cy = c - 8;
  cairo_save(pen);
  cairo_translate(pen, 0, cy - c);
  MedalShape(pen, tier, c, r);
  SetVerticalGradient(pen, c - r, c + r, m.light, m.dark);
  cairo_fill_preserve(pen);
  SetColor(pen, Darker(m.dark, 0.25));
  Stroke(pen, 3);
  MedalShape(pen, tier, c, r * 0.76);
  // The face has the rim's gradient upside down, dark above and light below, which makes it look
  // sunken.
  SetVerticalGradient(pen, c - r, c + r, m.dark, m.light);
  cairo_fill(pen);
  // Emblem.
  const int emblem = tier % 4;
  // Four suits serve six metals, so tiers 4 and 5 use spades and hearts again; their outline and
  // colours still set them apart.
  PipPath(pen,
          emblem == 0   ? kSpades
          : emblem == 1 ? kHearts
          : emblem == 2 ? kClubs
                        : kDiamonds,
          c, c - 6, 30);
  SetColor(pen, Hex(0xffffff, 0.92));
  cairo_fill(pen);
  // Stars along the lower rim.
  for (int i = 0; i < stars; ++i) {
    // Centres the row for any count, 13.5 pixels apart: three stars sit at -13.5, 0 and 13.5 from
    // the middle, two at -6.75 and 6.75. The whole row is one path, filled and outlined once after
    // the loop.
    const double x = c + (i - (stars - 1) / 2.0) * 13.5;
    StarPath(pen, x, c + 21, 7.5, 3.2);
  }
  SetColor(pen, Hex(0xfff4c2));
  cairo_fill_preserve(pen);
  SetColor(pen, Darker(m.dark, 0.35));
  Stroke(pen, 1);
  cairo_restore(pen);
  return s;
}

// Month medals of the daily calendar: 10 days, 20 days, every day.
Surface MonthMedal(int which, bool gray) {
  // One row per medal, light colour then dark. The value of which indexes this table directly and
  // must be 0, 1 or 2.
  static const unsigned colors[3][2] = {{0xe7a96b, 0x9a5a2b}, {0xf1f4f7, 0x98a3b0}, {0xffe08a, 0xd39a24}};
  const int size = 112;
  const double c = size / 2.0;
  Surface s = NewSurface(size, size);
  Pen pen(s);
  const Rgba light = gray ? Hex(0xd5dae0) : Hex(colors[which][0]);
  const Rgba dark = gray ? Hex(0x9aa2ad) : Hex(colors[which][1]);
  StarPath(pen, c, c, 50, 44, 20, 0);
  SetColor(pen, gray ? Hex(0xb9c0c9) : Hex(0xd95050));
  cairo_fill(pen);
  Circle(pen, c, c, 38);
  SetVerticalGradient(pen, c - 38, c + 38, light, dark);
  cairo_fill(pen);
  cairo_save(pen);
  // The crown is built 100 wide and scaled to 52, so starting 26 left of the centre puts it in the
  // middle.
  cairo_translate(pen, c - 26, c - 24);
  cairo_scale(pen, 52 / 100.0, 52 / 100.0);
  CrownPath(pen, 100, 80);
  cairo_restore(pen);
  SetColor(pen, Hex(0xffffff, gray ? 0.6 : 0.9));
  cairo_fill(pen);
  const Rgba mark = gray ? Hex(0x7c8591) : Darker(dark, 0.45);
  // The label is drawn after the crown and overlaps its lower part; its tone is much darker than
  // the disc so that it stays readable there.
  if (which < 2) {
    FillTextFitted(pen, FontId::SansBold, which == 0 ? "10" : "20", c - 14, c + 8, 28, 18, mark);
  } else {  // every day of the month: a star rather than a day count
    StarPath(pen, c, c + 17, 11, 4.5);
    SetColor(pen, mark);
    cairo_fill(pen);
  }
  return s;
}

Surface GiftSprite(bool open) {
  const int size = 128;
  Surface s = NewSurface(size, size);
  Pen pen(s);
  const Rgba box = Hex(0xe5484d), ribbon = Hex(0xffd25e);
  RoundedRect(pen, 18, 56, 92, 64, 8);
  SetVerticalGradient(pen, 56, 120, box, Darker(box, 0.2));
  cairo_fill(pen);
  cairo_save(pen);
  // Moves the lid and bow as one piece: the point 64, 56 goes up to 64, 40 and the lid tilts about
  // 20 degrees counterclockwise around it. The enclosing save and restore keep the box, its ribbon
  // and the stars upright.
  if (open) {
    cairo_translate(pen, 64, 40);
    cairo_rotate(pen, -0.35);
    cairo_translate(pen, -64, -56);
  }
  RoundedRect(pen, 12, 38, 104, 24, 6);
  SetColor(pen, Lighter(box, 0.1));
  cairo_fill(pen);
  cairo_rectangle(pen, 56, 38, 16, 24);
  SetColor(pen, ribbon);
  cairo_fill(pen);
  // Bow.
  for (int side = -1; side <= 1; side += 2) {
    // The two loops mirror each other through side and both start at 64, 38, on the lid's upper
    // edge; one fill paints both.
    cairo_move_to(pen, 64, 38);
    cairo_curve_to(pen, 64 + side * 10, 14, 64 + side * 38, 14, 64 + side * 30, 36);
    cairo_close_path(pen);
  }
  SetColor(pen, ribbon);
  cairo_fill(pen);
  cairo_restore(pen);
  cairo_rectangle(pen, 56, 56, 16, 64);
  SetColor(pen, ribbon);
  cairo_fill(pen);
  if (open) {
    for (int i = 0; i < 5; ++i) {
      // The stars stand at x = 40 to 92 in steps of 13, alternating between y = 30 and y = 16, and
      // are drawn last so they lie over the raised lid.
      StarPath(pen, 40 + i * 13, 30 - (i % 2) * 14, 6, 2.5);
      SetColor(pen, Hex(0xfff1a8));
      cairo_fill(pen);
    }
  }
  return s;
}

Surface WandSprite(int size) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  // Coordinates and line widths below are for a 128-unit square, so the 64 pixel version is the
  // same drawing at half scale.
  cairo_scale(pen, size / 128.0, size / 128.0);
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  Line(pen, 22, 108, 80, 50);
  SetColor(pen, Hex(0x3b2f5c));
  Stroke(pen, 14);
  // Light caps painted over both ends of the stick. The second one, near the star, needs no
  // SetColor because the source colour stays set after a stroke.
  Line(pen, 22, 108, 34, 96);
  SetColor(pen, Hex(0xf2f2f2));
  Stroke(pen, 14);
  Line(pen, 66, 64, 80, 50);
  Stroke(pen, 14);
  StarPath(pen, 92, 36, 28, 12);
  SetVerticalGradient(pen, 8, 64, Hex(0xfff0a0), Hex(0xf2b21d));
  cairo_fill_preserve(pen);
  SetColor(pen, Hex(0xc98a10));
  Stroke(pen, 3);
  for (int i = 0; i < 3; ++i) {
    // Sparkles at (40, 26), (78, 86) and (116, 26): i % 2 drops the middle one by 60.
    StarPath(pen, 40 + i * 38, 26 + (i % 2) * 60, 7, 2.5, 4, 0);
    SetColor(pen, Hex(0xa8d8ff));
    cairo_fill(pen);
  }
  return s;
}

Surface ColorGlyph(const GlyphFn& glyph, int size, const Rgba& disc, const Rgba& ink) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  Circle(pen, size / 2.0, size / 2.0, size / 2.0 - 2);
  SetColor(pen, disc);
  cairo_fill(pen);
  // The glyph takes 70 percent of the disc and starts 15 percent in from each side, which centres
  // it. The cast rounds down: a 64 pixel disc gets a 44 pixel glyph.
  Surface g = GlyphSprite(glyph, static_cast<int>(size * 0.7), ink);
  cairo_set_source_surface(pen, g.get(), size * 0.15, size * 0.15);
  cairo_paint(pen);
  return s;
}

Surface TrophySprite() {
  const int size = 160;
  Surface s = NewSurface(size, size);
  Pen pen(s);
  // Maps a 100-unit box to the 160 pixel picture. The handles come first so that the cup drawn
  // over them hides their inner ends.
  cairo_scale(pen, 1.6, 1.6);
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  const Rgba gold = Hex(0xf5c242), dark = Hex(0xc58a17);
  cairo_arc(pen, 28, 34, 13, 0.5 * M_PI, 1.5 * M_PI);
  cairo_new_sub_path(pen);
  cairo_arc_negative(pen, 72, 34, 13, 0.5 * M_PI, 1.5 * M_PI);
  SetColor(pen, dark);
  Stroke(pen, 6);
  cairo_move_to(pen, 26, 16);
  cairo_line_to(pen, 74, 16);
  cairo_curve_to(pen, 74, 52, 64, 64, 50, 66);
  cairo_curve_to(pen, 36, 64, 26, 52, 26, 16);
  cairo_close_path(pen);
  SetVerticalGradient(pen, 16, 66, Lighter(gold, 0.3), dark);
  cairo_fill(pen);
  cairo_rectangle(pen, 45, 64, 10, 14);
  SetColor(pen, dark);
  cairo_fill(pen);
  RoundedRect(pen, 30, 78, 40, 12, 3);
  SetVerticalGradient(pen, 78, 90, gold, dark);
  cairo_fill(pen);
  StarPath(pen, 50, 38, 12, 5);
  SetColor(pen, Hex(0xffffff, 0.85));
  cairo_fill(pen);
  return s;
}

Surface HintFrame() {
  Surface s = NewSurface(96, 96);
  Pen pen(s);
  // Builds a glow from six outlines, each 1.8 units further out and 0.15 fainter, from alpha 0.95
  // down to 0.20. The strokes are 3.4 wide, more than the step, so no gaps appear. The outermost
  // runs 3 units from the edge and reaches to 1.3, so nothing is cut off.
  for (int i = 0; i < 6; ++i) {
    RoundedRect(pen, 12 - i * 1.8, 12 - i * 1.8, 72 + i * 3.6, 72 + i * 3.6, 16 + i * 1.8);
    SetColor(pen, Hex(0xffd54a, 0.95 - i * 0.15));
    Stroke(pen, 3.4);
  }
  return s;
}

Surface Dot(int size, const Rgba& color, bool ring) {
  Surface s = NewSurface(size, size);
  Pen pen(s);
  // Both forms end 1 pixel inside the picture: the ring's radius is 3 less than half the size, and
  // half of its stroke width of 4 adds 2 again. A ring and a disc of equal size therefore line up.
  Circle(pen, size / 2.0, size / 2.0, size / 2.0 - (ring ? 3 : 1));
  SetColor(pen, color);
  if (ring)
    Stroke(pen, 4);
  else
    cairo_fill(pen);
  return s;
}

Surface Pill(int w, int h, const Rgba& color) {
  Surface s = NewSurface(w, h);
  Pen pen(s);
  // The radius is half the height of the inset shape, which makes the ends exact half circles;
  // equal width and height give a disc.
  RoundedRect(pen, 1, 1, w - 2, h - 2, h / 2.0 - 1);
  SetColor(pen, color);
  cairo_fill(pen);
  return s;
}

Surface Ribbon() {
  Surface s = NewSurface(320, 96);
  Pen pen(s);
  const Rgba red = Hex(0xe0484f);
  for (int side = -1; side <= 1; side += 2) {  // folded tails
    // Starts from the outer edge of each side and works inward through the sign of side: the left
    // tail spans 0 to 56 with its notch at 18, the right one 320 to 264 with its notch at 302. The
    // front band, from 36 to 284, covers the inner ends.
    const double x = side < 0 ? 0 : 320;
    cairo_move_to(pen, x, 30);
    cairo_line_to(pen, x - side * 56, 30);
    cairo_line_to(pen, x - side * 56, 90);
    cairo_line_to(pen, x, 90);
    cairo_line_to(pen, x - side * 18, 60);
    cairo_close_path(pen);
    SetColor(pen, Darker(red, 0.2));
    cairo_fill(pen);
  }
  RoundedRect(pen, 36, 8, 248, 68, 6);
  SetVerticalGradient(pen, 8, 76, Lighter(red, 0.1), red);
  cairo_fill(pen);
  return s;
}

Surface LanguageBadge(const std::string& code) {
  Surface s = NewSurface(80, 80);
  Pen pen(s);
  Circle(pen, 40, 40, 37);
  SetVerticalGradient(pen, 3, 77, Hex(0x3f9af0), Hex(0x2a74c9));
  cairo_fill(pen);
  // In UTF-8 a first byte below 0x80 means an ASCII character, so "EN" takes the Latin font and
  // the Chinese, Japanese and Korean labels take the other. The cast is needed because plain char
  // may be signed, which would make such bytes negative and always below 0x80.
  const bool latin = static_cast<unsigned char>(code[0]) < 0x80;
  FillTextFitted(pen, latin ? FontId::SansBold : FontId::Cjk, code, 16, 22, 48, 36, Hex(0xffffff), 0.8);
  return s;
}

using Opt = SpriteOptions;
// Margins in the order left, top, right, bottom. They have to enclose the rounded corners, or
// stretching would distort them.
Opt Nine(int l, int t, int r, int b) {
  return Opt{std::array<int, 4>{l, t, r, b}, std::nullopt};
}

}  // namespace

// Atlas names are put together from prefixes and table names, so the strings here are what a
// lookup in the atlas must match. Returns the result of writing the atlas.
bool WriteInterfaceAtlas(const std::string& assetsDir) {
  Atlas atlas("new-UI", 2048);
  const auto glyphs = Glyphs();
  const Rgba white = Hex(0xffffff), dim = Hex(0xffffff, 0.38), ink = Hex(0x33404f);

  // Bottom-bar buttons: white glyphs for the dark bar, with a dimmed disabled look.
  for (const char* name : {"newgame", "menu", "hint", "undo", "wand", "daily", "goals", "theme", "options",
                           "stats", "up", "down", "play", "restart", "random"}) {
    // The table is const, so the lookup goes through at(), which throws for a name that Glyphs
    // does not define. The disabled version is the same glyph at alpha 0.38.
    atlas.Add(std::string("btn_") + name, GlyphSprite(glyphs.at(name), 112, white));
    atlas.Add(std::string("btn_") + name + "_disabled", GlyphSprite(glyphs.at(name), 112, dim));
  }
  // Small icons: white for bars and coloured buttons, dark for white panels.
  for (const auto& [name, glyph] : glyphs) {
    // The entry "menu" becomes "icon_menu" and "icon_menu_dark". Entries that copy another
    // function, such as "prev" or "restart", get pictures of their own as well.
    atlas.Add("icon_" + name, GlyphSprite(glyph, 64, white));
    atlas.Add("icon_" + name + "_dark", GlyphSprite(glyph, 64, ink));
  }
  // Language badges for the language picker, named after the languages of the table.
  const std::pair<const char*, const char*> languages[] = {{"English", "EN"},
                                                           {"ChineseTraditional", "繁"},
                                                           {"ChineseSimplified", "简"},
                                                           {"Japanese", "あ"},
                                                           {"Korean", "한"},
                                                           {"French", "FR"},
                                                           {"German", "DE"},
                                                           {"Spanish", "ES"},
                                                           {"Portuguese", "PT"},
                                                           {"Italian", "IT"},
                                                           {"Russian", "RU"}};
  for (const auto& [language, code] : languages)
    atlas.Add(std::string("lang_") + language, LanguageBadge(code));
  atlas.Add("btn_close_round", ColorGlyph(glyphs.at("close"), 80, Hex(0xe9edf2), ink));
  atlas.Add("btn_info_round", ColorGlyph(glyphs.at("info"), 80, Hex(0xe9edf2), ink));
  atlas.Add("btn_video_round", ColorGlyph(glyphs.at("video"), 80, Hex(0xf2a43a), white));

  // Bars and panels (nine-slice).
  atlas.Add("bar_top", Panel(64, 64, 0, Hex(0x0b1620, 0.55), Hex(0x0b1620, 0.45), kNone, 0),
            Nine(8, 8, 8, 8));
  atlas.Add("bar_bottom", Panel(96, 96, 28, Hex(0x0b1620, 0.62), Hex(0x0b1620, 0.72), Hex(0xffffff, 0.08), 0),
            Nine(36, 36, 36, 36));
  // The margin of 48 holds the shadow of 14 and the corner radius of 28, 42 in total, so neither
  // is stretched.
  atlas.Add("panel_dialog", Panel(128, 128, 28, Hex(0xffffff), Hex(0xf5f7fa), kNone, 14),
            Nine(48, 48, 48, 48));
  atlas.Add("panel_header", Panel(96, 96, 28, Hex(0x3a8ee6), Hex(0x2c76cc), kNone, 0), Nine(36, 36, 36, 36));
  atlas.Add("panel_inner", Panel(64, 64, 16, Hex(0xeef1f5), Hex(0xe8ecf1), kNone, 0), Nine(22, 22, 22, 22));
  atlas.Add("panel_item", Panel(64, 64, 16, Hex(0xffffff), Hex(0xffffff), Hex(0xdde2e8), 0),
            Nine(22, 22, 22, 22));
  atlas.Add("panel_toast", Panel(72, 72, 26, Hex(0x1c2630, 0.92), Hex(0x1c2630, 0.92), kNone, 0),
            Nine(30, 30, 30, 30));
  atlas.Add("panel_tip", Panel(64, 64, 18, Hex(0xfff7d6), Hex(0xffefb3), Hex(0xe8c65a), 0),
            Nine(24, 24, 24, 24));
  atlas.Add("panel_pill", Pill(64, 48, Hex(0xffffff, 0.14)), Nine(24, 24, 24, 24));  // top-bar value boxes
  atlas.Add("panel_dim", Panel(16, 16, 0, Hex(0x000000, 0.55), Hex(0x000000, 0.55), kNone, 0),
            Nine(4, 4, 4, 4));
  // Keeps 70 pixels at each end, enough for the 56 pixel tails and the start of the front band;
  // zero margins at top and bottom leave the height undivided.
  atlas.Add("ribbon", Ribbon(), Nine(70, 0, 70, 0));

  // Buttons (nine-slice), toggles and selections.
  const std::pair<const char*, unsigned> buttons[] = {
      {"button_green", 0x34b36b}, {"button_blue", 0x2f8fe0}, {"button_orange", 0xf2a43a},
      {"button_red", 0xe0484f},   {"button_gray", 0x9aa5b3}, {"button_disabled", 0xcfd5dc}};
  // The bottom margin is larger because of the rim: below the face's straight sides lie 30 pixels
  // of corner, 6 of rim and 4 of empty border, 40 in total.
  for (const auto& [name, color] : buttons) atlas.Add(name, Button(Hex(color)), Nine(40, 40, 40, 48));
  atlas.Add("button_white", Panel(104, 96, 30, Hex(0xffffff), Hex(0xf1f4f7), Hex(0xcdd4dc), 0),
            Nine(40, 40, 40, 40));
  atlas.Add("toggle_on", Toggle(true));
  atlas.Add("toggle_off", Toggle(false));
  atlas.Add("checkbox_on", Check(true, false));
  atlas.Add("checkbox_off", Check(false, false));
  atlas.Add("radio_on", Check(true, true));
  atlas.Add("radio_off", Check(false, true));
  atlas.Add("tab_on", Panel(72, 72, 24, Hex(0x2f8fe0), Hex(0x2a80cc), kNone, 0), Nine(30, 30, 30, 30));
  atlas.Add("tab_off", Panel(72, 72, 24, Hex(0xe3e8ee), Hex(0xdde3ea), kNone, 0), Nine(30, 30, 30, 30));
  // The fill is fully transparent, so only the blue border is visible.
  atlas.Add("select_ring", Panel(72, 72, 20, Hex(0, 0), Hex(0, 0), Hex(0x2f8fe0), 0), Nine(28, 28, 28, 28));
  {
    Surface ring = NewSurface(72, 72);
    Pen pen(ring);
    // Set 4 pixels in, so that the 6 pixel stroke keeps its full width and ends 1 pixel from the
    // picture's edge. The corner, 4 + 18 = 22, fits inside the margin of 28.
    RoundedRect(pen, 4, 4, 64, 64, 18);
    SetColor(pen, Hex(0x2f8fe0));
    Stroke(pen, 6);
    atlas.Add("select_frame", ring, Nine(28, 28, 28, 28));
  }
  atlas.Add("tick", ColorGlyph(glyphs.at("check"), 64, Hex(0x34b36b), white));
  atlas.Add("tick_blue", ColorGlyph(glyphs.at("check"), 64, Hex(0x2f8fe0), white));
  atlas.Add("tick_white", GlyphSprite(glyphs.at("check"), 48, white));
  atlas.Add("tick_small", ColorGlyph(glyphs.at("check"), 36, Hex(0x34b36b), white));

  // Progress bars (nine-slice).
  atlas.Add("bar_track", Pill(48, 36, Hex(0x000000, 0.18)), Nine(18, 18, 18, 18));
  atlas.Add("bar_fill_blue", Pill(48, 36, Hex(0x3a9af0)), Nine(18, 18, 18, 18));
  atlas.Add("bar_fill_gold", Pill(48, 36, Hex(0xf5b83a)), Nine(18, 18, 18, 18));
  atlas.Add("bar_fill_green", Pill(48, 36, Hex(0x3cbf74)), Nine(18, 18, 18, 18));

  // Badges and calendar cells.
  atlas.Add("badge_dot", Dot(28, Hex(0xe8434b), false));
  atlas.Add("badge_count", Pill(40, 40, Hex(0xe8434b)), Nine(20, 20, 20, 20));
  atlas.Add("badge_new", Pill(64, 36, Hex(0xf28b2c)), Nine(18, 18, 18, 18));
  atlas.Add("day_cell", Panel(64, 64, 14, Hex(0xf3f5f8), Hex(0xeef1f5), kNone, 0), Nine(20, 20, 20, 20));
  // The ring and the disc below share one size, so either fits the same calendar cell.
  atlas.Add("day_today", Dot(84, Hex(0x2f8fe0), true));
  atlas.Add("day_selected", Dot(84, Hex(0x2f8fe0), false));
  atlas.Add("day_playable", Dot(16, Hex(0x9aa5b3), false));

  // Crowns, stars, medals, gifts, wand, lock, trophy, hint frame.
  atlas.Add("crown", CrownSprite(96, 80, Hex(0xffe07a), Hex(0xe0a020), Hex(0xe0484f), false));
  atlas.Add("crown_platinum", CrownSprite(96, 80, Hex(0xffffff), Hex(0x9fb6cc), Hex(0x5fb5ff), false));
  atlas.Add("crown_gray", CrownSprite(96, 80, {}, {}, {}, true));
  atlas.Add("crown_big", CrownSprite(200, 166, Hex(0xffe07a), Hex(0xe0a020), Hex(0xe0484f), false));
  atlas.Add("crown_platinum_big", CrownSprite(200, 166, Hex(0xffffff), Hex(0x9fb6cc), Hex(0x5fb5ff), false));
  atlas.Add("star", StarSprite(80, Hex(0xffe07a), Hex(0xf0a81c), true));
  atlas.Add("star_gray", StarSprite(80, Hex(0xdfe3e8), Hex(0xaab2bd), false));
  atlas.Add("star_small", StarSprite(40, Hex(0xffe07a), Hex(0xf0a81c), false));
  atlas.Add("star_big", StarSprite(160, Hex(0xffe07a), Hex(0xf0a81c), true));
  // Thirty levels are the six metals times five star counts that MedalSprite distinguishes.
  for (int level = 1; level <= 30; ++level) atlas.Add("medal_lv" + std::to_string(level), MedalSprite(level));
  for (int m = 0; m < 3; ++m) {
    // MonthMedal counts from 0 and the atlas names from 1, so the ten-day medal is
    // "medal_month_1".
    atlas.Add("medal_month_" + std::to_string(m + 1), MonthMedal(m, false));
    atlas.Add("medal_month_" + std::to_string(m + 1) + "_gray", MonthMedal(m, true));
  }
  atlas.Add("gift_box", GiftSprite(false));
  atlas.Add("gift_box_open", GiftSprite(true));
  atlas.Add("wand", WandSprite(128));
  atlas.Add("wand_small", WandSprite(64));
  atlas.Add("lock", ColorGlyph(glyphs.at("lock"), 64, Hex(0x33404f, 0.85), white));
  atlas.Add("lock_big", ColorGlyph(glyphs.at("lock"), 112, Hex(0x33404f, 0.85), white));
  atlas.Add("trophy", TrophySprite());
  atlas.Add("hint_frame", HintFrame(), Nine(36, 36, 36, 36));
  atlas.Add("hand_pointer", GlyphSprite(glyphs.at("hand_right"), 96, white));

  // Loaded by folder path, so the atlas lives in a folder named like its resource path.
  return atlas.Write(assetsDir + "/UINew/new-UI");
}

// Builds the pictures for effects, most of them in white or pale tones. Each block limits a
// surface and its pen to one picture. Returns the result of writing the atlas.
bool WriteEffectAtlas(const std::string& assetsDir) {
  Atlas atlas("effects", 512);
  {
    Surface glow = NewSurface(128, 128);
    Pen pen(glow);
    // The outer stop is fully transparent at 64, the distance from the centre to the sides, so the
    // glow fades out before the picture ends and shows no square border.
    SetRadialGradient(pen, 64, 64, 64, Hex(0xffffff, 0.95), Hex(0xffffff, 0.0));
    cairo_paint(pen);
    atlas.Add("fx_glow", glow);
  }
  {
    Surface ring = NewSurface(128, 128);
    Pen pen(ring);
    Circle(pen, 64, 64, 56);
    SetColor(pen, Hex(0xffffff, 0.9));
    Stroke(pen, 6);
    atlas.Add("fx_ring", ring);
  }
  {
    Surface spark = NewSurface(64, 64);
    Pen pen(spark);
    // An inner radius of 6 against an outer one of 30 makes four thin rays.
    StarPath(pen, 32, 32, 30, 6, 4, 0);
    SetRadialGradient(pen, 32, 32, 30, Hex(0xffffff), Hex(0xfff1b0, 0.6));
    cairo_fill(pen);
    atlas.Add("fx_spark", spark);
  }
  atlas.Add("fx_star", StarSprite(48, Hex(0xffe07a), Hex(0xf0a81c), false));
  // Pale suit symbols in the foundation arrival burst, one per suit.
  const unsigned suitTint[4] = {0xffd6dc, 0xffd0d6, 0xdfe6f5, 0xdff2e4};
  // The suit number indexes suitTint, so the tints must follow the order of the suit constants,
  // and kSuitCount must not exceed the table's four entries.
  for (int suit = 0; suit < kSuitCount; ++suit) {
    Surface pip = NewSurface(64, 64);
    Pen pen(pip);
    PipPath(pen, suit, 32, 32, 52);
    SetColor(pen, Hex(suitTint[suit]));
    cairo_fill(pen);
    atlas.Add(std::string("fx_pip_") + SuitName(suit), pip);
  }
  const unsigned confetti[5] = {0xf2545b, 0xf5b83a, 0x3cbf74, 0x3a9af0, 0xa66cf0};
  for (int i = 0; i < 5; ++i) {
    Surface piece = NewSurface(24, 40);
    Pen pen(piece);
    RoundedRect(pen, 2, 2, 20, 36, 4);
    SetColor(pen, Hex(confetti[i]));
    cairo_fill(pen);
    // Names count from 1, "fx_confetti_1" to "fx_confetti_5", in the order of the colour table.
    atlas.Add("fx_confetti_" + std::to_string(i + 1), piece);
  }
  return atlas.Write(assetsDir + "/Textures/UI/Fx");
}

}  // namespace artgen
