// Court pictures: a king, queen and jack per suit, as flat vector busts. The headwear says
// the rank (crown and beard, tiara and long hair, feathered cap), the robe colour, the chest
// emblem and the corner symbol say the suit.
#include <cmath>

#include "tools/artgen/CardArt.h"
#include "tools/artgen/Pips.h"

namespace artgen {

namespace {

// Vertical centre line of the square picture, x = 84. The figures are built around it, so mirrored
// points add up to 168, such as the crown's outer tips at 54 and 114.
constexpr double kCx = kBigImage / 2.0;

// Colours resolved once per picture and read by the drawing steps. The trim serves the collar, the
// disc behind the chest emblem and the jack's feather; royal also switches on the halo, the mantle
// edges and the larger bust.
struct Figure {
  Rgba robe, trim, hair, skin, panel, frame, gold, ink;
  bool royal;
};

// The suit indexes four-entry tables and the theme's suitColor without a check, so it must be 0 to
// 3. Hair and skin depend on the suit alone, while the robe depends on the court style too.
Figure FigureFor(const ThemeArt& t, int suit) {
  static const unsigned classicRobe[4] = {0xe0781f, 0xc9283e, 0x26407a, 0x2f7046};
  static const unsigned royalRobe[4] = {0xa8561a, 0x8e1530, 0x1c2450, 0x1f4d33};
  static const unsigned hair[4] = {0xd8a23f, 0x7a3b1c, 0x2b1e17, 0x8c8c8c};
  static const unsigned skin[4] = {0xf1c9a2, 0xe9b58c, 0xc98f63, 0xf3d3b4};
  Figure f;
  // Has to be set before the colours, because most of the choices below read it and the field has
  // no initial value.
  f.royal = t.court == CourtStyle::Royal;
  f.robe = Hex(f.royal ? royalRobe[suit] : classicRobe[suit]);
  f.trim = f.royal ? Hex(0xf4e7c8) : Hex(0xffffff);
  f.hair = Hex(hair[suit]);
  f.skin = Hex(skin[suit]);
  // Classic panels and frames are tints of the theme's suit colour, so they follow the theme;
  // royal ones are fixed cream and gold.
  f.panel = f.royal ? Hex(0xfbf3df) : Lighter(t.suitColor[suit], 0.9);
  f.frame = f.royal ? Hex(0xc79a3a) : Lighter(t.suitColor[suit], 0.45);
  f.gold = Hex(0xe3b04b);
  f.ink = Hex(0x2a2230);
  return f;
}

// Filling consumes the current path, so the next shape starts fresh. Shapes that also need an
// outline use cairo_fill_preserve instead.
void Fill(cairo_t* cr, const Rgba& c) {
  SetColor(cr, c);
  cairo_fill(cr);
}

// Only adds a path; the caller fills it. The scale is undone before returning, so it shapes the
// curve without distorting a later stroke or gradient. The new sub-path prevents a line from an
// earlier current point to the start of the arc.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// The 3-pixel border is centred on an edge 4 pixels in, so it covers 2.5 to 5.5. DrawCourt clips
// the bust to that inner limit, and the two must change together.
void Panel(cairo_t* cr, const Figure& f) {
  RoundedRect(cr, 4, 4, kBigImage - 8, kBigImage - 8, 14);
  SetColor(cr, f.panel);
  cairo_fill_preserve(cr);
  SetColor(cr, f.frame);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  if (f.royal) {
    RoundedRect(cr, 10, 10, kBigImage - 20, kBigImage - 20, 10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A soft gold halo behind the head.
    cairo_arc(cr, kCx, 74, 52, 0, 2 * M_PI);
    // The gradient reaches zero opacity at the same radius as the circle, 52, so the halo has no
    // visible rim.
    SetRadialGradient(cr, kCx, 74, 52, Hex(0xf6d98a, 0.8), Hex(0xf6d98a, 0.0));
    cairo_fill(cr);
  }
}

// The hem lies on the bottom edge of the picture, which is also the line the royal enlargement is
// anchored to, so the robe stays joined to the frame. A rank other than 13 or 12 gets the jack's
// collar.
void Robe(cairo_t* cr, const Figure& f, int suit, int rank) {
  cairo_move_to(cr, 14, kBigImage);
  cairo_curve_to(cr, 16, 132, 34, 118, 66, 112);
  cairo_line_to(cr, 102, 112);
  cairo_curve_to(cr, 134, 118, 152, 132, 154, kBigImage);
  cairo_close_path(cr);
  SetVerticalGradient(cr, 110, kBigImage, Lighter(f.robe, 0.12), Darker(f.robe, 0.15));
  cairo_fill(cr);
  // Collar: ermine for kings, a lace V for queens, a plain band for jacks.
  if (rank == 13) {
    cairo_move_to(cr, 50, 114);
    cairo_curve_to(cr, 64, 132, 104, 132, 118, 114);
    cairo_line_to(cr, 124, 126);
    cairo_curve_to(cr, 104, 146, 64, 146, 44, 126);
    cairo_close_path(cr);
    Fill(cr, f.trim);
    for (int i = 0; i < 5; ++i) {
      // Spots at x = 54, 69, 84, 99 and 114, alternating between y = 128 and 132 to follow the
      // sagging collar.
      cairo_arc(cr, 54 + i * 15, 128 + (i % 2) * 4, 2.2, 0, 2 * M_PI);
      Fill(cr, f.ink);
    }
  } else if (rank == 12) {
    cairo_move_to(cr, 60, 113);
    cairo_curve_to(cr, 66, 130, 102, 130, 108, 113);
    cairo_set_line_width(cr, 5);
    SetColor(cr, f.trim);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {  // pearls
      const double a = M_PI * (0.2 + 0.6 * i / 6.0);
      cairo_arc(cr, kCx + 26 * std::cos(a), 104 + 14 * std::sin(a), 2.8, 0, 2 * M_PI);
      Fill(cr, f.trim);
    }
  } else {
    cairo_rectangle(cr, 60, 112, 48, 8);
    Fill(cr, f.gold);
  }
  if (f.royal) {
    // Gold-edged mantle opening down the front.
    cairo_set_line_width(cr, 4);
    SetColor(cr, f.gold);
    cairo_move_to(cr, kCx - 20, 134);
    cairo_curve_to(cr, kCx - 24, 150, kCx - 26, 160, kCx - 28, kBigImage);
    cairo_move_to(cr, kCx + 20, 134);
    cairo_curve_to(cr, kCx + 24, 150, kCx + 26, 160, kCx + 28, kBigImage);
    cairo_stroke(cr);
  }
  // Suit emblem on the chest.
  cairo_arc(cr, kCx, 147, 14, 0, 2 * M_PI);
  Fill(cr, f.trim);
  // Painted after the robe, collar and mantle so that nothing in this function covers the emblem.
  // The disc of trim colour separates it from the robe.
  PipPath(cr, suit, kCx, 147, 19);
  Fill(cr, Darker(f.robe, 0.1));
}

// Expects the robe and any hair behind the head to be painted already. The neck comes first so
// that the head overlaps its top; beard, fringe and headwear are added afterwards by the caller.
void Face(cairo_t* cr, const Figure& f, int rank) {
  cairo_rectangle(cr, 75, 96, 18, 18);
  Fill(cr, Darker(f.skin, 0.08));
  Ellipse(cr, kCx, 78, 23, 27);
  Fill(cr, f.skin);
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, kCx + side * 8.5, 76, 2.8, 0, 2 * M_PI);
    Fill(cr, f.ink);
    if (rank == 12) {
      cairo_arc(cr, kCx + side * 13, 87, 4.5, 0, 2 * M_PI);
      Fill(cr, Hex(0xf28a8a, 0.45));
    }
  }
  // Brows, nose and mouth.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.2);
  SetColor(cr, Darker(f.hair, 0.2));
  cairo_move_to(cr, kCx - 13, 69);
  cairo_line_to(cr, kCx - 5, 68);
  cairo_move_to(cr, kCx + 5, 68);
  cairo_line_to(cr, kCx + 13, 69);
  cairo_stroke(cr);
  SetColor(cr, Darker(f.skin, 0.25));
  cairo_move_to(cr, kCx, 78);
  cairo_line_to(cr, kCx - 2, 86);
  cairo_line_to(cr, kCx + 1, 87);
  cairo_stroke(cr);
  // Angles grow clockwise because y points down, so the sweep from 0.2 to 0.8 pi passes through
  // the bottom of the circle and gives a smile.
  cairo_arc(cr, kCx, 89, 6, 0.2 * M_PI, 0.8 * M_PI);
  SetColor(cr, rank == 12 ? Hex(0xc2334a) : Darker(f.skin, 0.4));
  cairo_stroke(cr);
}

// The outline zigzags between four tips and the dips between them. The middle point at y = 40 is a
// dip, leaving room for the jewel below it.
void Crown(cairo_t* cr, const Figure& f, const Rgba& jewel) {
  cairo_move_to(cr, 56, 58);
  cairo_line_to(cr, 54, 30);
  cairo_line_to(cr, 66, 44);
  cairo_line_to(cr, 75, 24);
  cairo_line_to(cr, kCx, 40);
  cairo_line_to(cr, 93, 24);
  cairo_line_to(cr, 102, 44);
  cairo_line_to(cr, 114, 30);
  cairo_line_to(cr, 112, 58);
  cairo_close_path(cr);
  SetVerticalGradient(cr, 24, 58, Lighter(f.gold, 0.25), Darker(f.gold, 0.15));
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(f.gold, 0.3));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (double x : {54.0, 75.0, 93.0, 114.0}) {
    // Puts a ball on each tip, using the tip heights of the outline above: 30 for the outer pair,
    // 24 for the inner. The x values are the same literals, so the exact comparison holds.
    cairo_arc(cr, x, x == 54.0 || x == 114.0 ? 30 : 24, 3.2, 0, 2 * M_PI);
    Fill(cr, f.gold);
  }
  cairo_arc(cr, kCx, 50, 4.5, 0, 2 * M_PI);
  Fill(cr, jewel);
}

// Works from back to front: hair, face, beard, crown, then sceptre. The hair ellipse is only
// slightly wider than the head, so it shows as a rim at the temples.
void King(cairo_t* cr, const Figure& f, const Rgba& jewel) {
  Ellipse(cr, kCx, 64, 25, 18);  // hair
  Fill(cr, f.hair);
  Face(cr, f, 13);
  // Beard and moustache.
  cairo_move_to(cr, kCx - 23, 80);
  cairo_curve_to(cr, kCx - 22, 104, kCx - 10, 118, kCx, 120);
  cairo_curve_to(cr, kCx + 10, 118, kCx + 22, 104, kCx + 23, 80);
  // The upper edge of the beard passes y = 96 at the centre, just under the mouth, whose arc ends
  // at 89 + 6 = 95, so the mouth stays visible.
  cairo_curve_to(cr, kCx + 16, 94, kCx + 8, 97, kCx, 96);
  cairo_curve_to(cr, kCx - 8, 97, kCx - 16, 94, kCx - 23, 80);
  Fill(cr, f.hair);
  cairo_move_to(cr, kCx - 14, 88);
  cairo_curve_to(cr, kCx - 6, 82, kCx + 6, 82, kCx + 14, 88);
  cairo_curve_to(cr, kCx + 6, 86, kCx - 6, 86, kCx - 14, 88);
  Fill(cr, Darker(f.hair, 0.15));
  Crown(cr, f, jewel);
  // Sceptre.
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, f.gold);
  cairo_move_to(cr, 136, 160);
  cairo_line_to(cr, 138, 96);
  cairo_stroke(cr);
  cairo_arc(cr, 138, 90, 8, 0, 2 * M_PI);
  Fill(cr, f.gold);
  cairo_arc(cr, 138, 90, 3.5, 0, 2 * M_PI);
  Fill(cr, jewel);
}

// The long hair must precede the face or it would hide it, whereas the fringe and tiara must
// follow to lie over the forehead.
void Queen(cairo_t* cr, const Figure& f, const Rgba& jewel) {
  // Long hair behind the head, falling to the shoulders.
  cairo_move_to(cr, kCx - 26, 72);
  cairo_curve_to(cr, kCx - 36, 38, kCx + 36, 38, kCx + 26, 72);
  cairo_curve_to(cr, kCx + 34, 96, kCx + 38, 112, kCx + 30, 122);
  cairo_line_to(cr, kCx - 30, 122);
  cairo_curve_to(cr, kCx - 38, 112, kCx - 34, 96, kCx - 26, 72);
  Fill(cr, f.hair);
  Face(cr, f, 12);
  // Fringe.
  cairo_move_to(cr, kCx - 24, 70);
  cairo_curve_to(cr, kCx - 20, 48, kCx + 20, 48, kCx + 24, 70);
  cairo_curve_to(cr, kCx + 10, 60, kCx - 10, 60, kCx - 24, 70);
  Fill(cr, Darker(f.hair, 0.1));
  // Tiara.
  cairo_move_to(cr, 64, 56);
  cairo_curve_to(cr, 70, 44, 76, 44, 77, 48);
  cairo_curve_to(cr, 79, 34, 89, 34, 91, 48);
  cairo_curve_to(cr, 92, 44, 98, 44, 104, 56);
  cairo_curve_to(cr, 90, 50, 78, 50, 64, 56);
  SetColor(cr, f.gold);
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(f.gold, 0.3));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_arc(cr, kCx, 43, 4, 0, 2 * M_PI);
  Fill(cr, jewel);
  // A flower held at the shoulder.
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * M_PI / 5;
    // Five petals 72 degrees apart. Neighbouring centres are about 8.2 apart, less than the
    // 11-pixel petal diameter, so they overlap into one blossom.
    cairo_arc(cr, 36 + 7 * std::cos(a), 128 + 7 * std::sin(a), 5.5, 0, 2 * M_PI);
    Fill(cr, Lighter(jewel, 0.35));
  }
  cairo_arc(cr, 36, 128, 4, 0, 2 * M_PI);
  Fill(cr, f.gold);
}

// The hair reaches 27 pixels to each side against the head's 23, leaving a 4-pixel fringe beside
// the face; the cap then covers its top.
void Jack(cairo_t* cr, const Figure& f, const Rgba& jewel) {
  // Short hair framing the face down to the ears.
  Ellipse(cr, kCx, 74, 27, 24);
  Fill(cr, f.hair);
  Face(cr, f, 11);
  // Feathered cap, tilted.
  cairo_save(cr);
  cairo_translate(cr, kCx, 54);
  // A negative angle turns anticlockwise here, so the feathered right side is raised. Rotating
  // about the middle of the brim lets the cap's parts use simple local coordinates.
  cairo_rotate(cr, -0.12);
  Ellipse(cr, 0, 0, 36, 10);
  Fill(cr, Darker(f.robe, 0.2));
  cairo_move_to(cr, -26, 0);
  cairo_curve_to(cr, -24, -26, 24, -26, 26, 0);
  cairo_close_path(cr);
  Fill(cr, f.robe);
  cairo_rectangle(cr, -26, -6, 52, 6);
  Fill(cr, f.gold);
  cairo_move_to(cr, 18, -8);
  cairo_curve_to(cr, 34, -30, 50, -36, 58, -44);
  cairo_curve_to(cr, 52, -26, 38, -12, 22, -2);
  cairo_close_path(cr);
  Fill(cr, f.trim);
  cairo_arc(cr, 20, -4, 3.5, 0, 2 * M_PI);
  Fill(cr, jewel);
  cairo_restore(cr);
  // Halberd.
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Darker(f.gold, 0.35));
  cairo_move_to(cr, 30, 162);
  cairo_line_to(cr, 30, 84);
  cairo_stroke(cr);
  // The blade is filled after the pole and covers its rounded upper end.
  cairo_move_to(cr, 30, 78);
  cairo_line_to(cr, 42, 92);
  cairo_line_to(cr, 30, 100);
  cairo_line_to(cr, 24, 92);
  cairo_close_path(cr);
  Fill(cr, Hex(0xb9c2cc));
}

}  // namespace

// Paints the panel, then the clipped bust, then the corner symbols. A rank other than 13 or 12 is
// drawn as a jack.
Surface DrawCourt(const ThemeArt& t, int suit, int rank) {
  Surface s = NewSurface(kBigImage, kBigImage);
  Pen pen(s);
  const Figure f = FigureFor(t, suit);
  const Rgba jewel = t.suitColor[suit];
  Panel(pen, f);
  cairo_save(pen);
  // Matches the inner edge of the panel's border: 4 + 1.5 = 5.5, with the radius reduced from 14
  // to 12.5. The bust can therefore not paint over the border, and the tip of the jack's feather
  // is cut here.
  RoundedRect(pen, 5.5, 5.5, kBigImage - 11, kBigImage - 11, 12.5);
  cairo_clip(pen);
  if (f.royal) {
    // Royal busts stand closer, filling more of the frame.
    cairo_translate(pen, kCx, kBigImage);
    // Scales about the bottom centre, so the hem stays put and the figure grows upwards. The top
    // of the crown's balls moves from y = 20.8 to about 6.1, still inside the clip.
    cairo_scale(pen, 1.1, 1.1);
    cairo_translate(pen, -kCx, -kBigImage);
  }
  Robe(pen, f, suit, rank);
  if (rank == 13)
    King(pen, f, jewel);
  else if (rank == 12)
    Queen(pen, f, jewel);
  else
    Jack(pen, f, jewel);
  // Ends both the clip and the enlargement, so the corner symbols have the same size and place in
  // either court style. Being drawn last, they also stay on top of the feather.
  cairo_restore(pen);
  // Suit symbol in the top corners so the picture alone names its suit.
  PipPath(pen, suit, 24, 24, 20);
  SetColor(pen, t.suitColor[suit]);
  cairo_fill(pen);
  PipPath(pen, suit, kBigImage - 24, 24, 20);
  SetColor(pen, t.suitColor[suit]);
  cairo_fill(pen);
  return s;
}

}  // namespace artgen
