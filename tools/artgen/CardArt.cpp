/*
 * Draws the card sprites with cairo and packs them into atlases: one shared, one for each theme
 * and one for card backs. Small builders each return a finished surface, and the name functions
 * give the keys under which these are stored. Everything drawn also goes into a map, from which
 * the compose functions look sprites up by name to assemble whole-card previews. A sprite
 * therefore has to be drawn before a preview uses it, and the shared atlas is written last because
 * the style previews are added to it at the end.
 */
#include "tools/artgen/CardArt.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "tools/artgen/Pips.h"

namespace artgen {

namespace {

// Pads with a zero, so 3 gives "03" and 12 stays "12".
std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string RankText(int rank) {
  switch (rank) {
    case 1:
      return "A";
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    default:
      return std::to_string(rank);
  }
}

// Fills the current path with the suit ink in the theme's symbol style.
void PaintPip(cairo_t* cr, const ThemeArt& t, int suit, double top, double bottom, double outline) {
  // The caller lays down the path first; top and bottom only set the span of the gradient and
  // should match the pip's extent.
  const Rgba c = t.suitColor[suit];
  switch (t.pips) {
    case PipStyle::Glossy:
      SetVerticalGradient(cr, top, bottom, Lighter(c, 0.22), Darker(c, 0.14));
      cairo_fill(cr);
      break;
    case PipStyle::Flat:
      SetColor(cr, c);
      cairo_fill(cr);
      break;
    case PipStyle::Gem:
      // Gradient body with a light inner bevel along the outline.
      SetVerticalGradient(cr, top, bottom, Lighter(c, 0.3), Darker(c, 0.2));
      // The path has to survive the fill because it serves twice more, as the clip and as the line
      // to stroke.
      cairo_fill_preserve(cr);
      cairo_save(cr);
      // Clipping to the pip cuts off the outer half of the stroke. With an outline of 2.5 the line
      // is 5.5 wide and 2.75 of it shows, all inside the shape. The restore below lifts the clip
      // again.
      cairo_clip_preserve(cr);
      SetColor(cr, Hex(0xffffff, 0.35));
      cairo_set_line_width(cr, outline * 2.2);
      cairo_stroke(cr);
      cairo_restore(cr);
      break;
    case PipStyle::Outlined:
      SetColor(cr, c);
      cairo_fill_preserve(cr);
      SetColor(cr, Darker(c, 0.25));
      cairo_set_line_width(cr, outline);
      cairo_stroke(cr);
      break;
  }
  // Leaves no path behind whichever style ran, so the next shape starts fresh.
  cairo_new_path(cr);
}

void DrawScaled(cairo_t* cr, const Surface& s, double x, double y, double w, double h) {
  // The sprite lookup returns null for a name that has not been drawn; such a part is left out of
  // the card instead of failing.
  if (!s) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / Width(s), h / Height(s));
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Card back patterns, each clipped to the inner panel of the back.
struct BackColors {
  // The default background runs from light at the top to base at the bottom; accent colours the
  // marks on it.
  Rgba base, light, accent;
};

BackColors BackPalette(int design) {
  static const BackColors palettes[kBackDesigns] = {
      {Hex(0x1f5fae), Hex(0x3f82d1), Hex(0xffffff)}, {Hex(0xb3233a), Hex(0xd24a5e), Hex(0xffffff)},
      {Hex(0x6e1a2f), Hex(0x8f2c45), Hex(0xe2b65a)}, {Hex(0x2b323c), Hex(0x434c59), Hex(0xc9d1dc)},
      {Hex(0x127b80), Hex(0x2aa3a3), Hex(0xd9f5f2)}, {Hex(0xe26d3d), Hex(0x6b3a8c), Hex(0xffe0a8)},
      {Hex(0x141c46), Hex(0x27337a), Hex(0xf4e6a6)}, {Hex(0x2e7d4f), Hex(0x43a06a), Hex(0xe8f6e9)},
      {Hex(0x5b3a9c), Hex(0x7a59c0), Hex(0xf1e9ff)}, {Hex(0xc98a1e), Hex(0xe3ac42), Hex(0xfff4d6)},
  };
  // Designs count from 1, so design 1 takes entry 0, and numbers past the last wrap round. Zero or
  // less would give a negative index and must not be passed.
  return palettes[(design - 1) % kBackDesigns];
}

void Lattice(cairo_t* cr, const BackColors& p, double w, double h, double step) {
  SetColor(cr, WithAlpha(p.light, 0.9));
  cairo_set_line_width(cr, 3);
  // Starts a full height left of the panel, because a 45 degree line beginning there still crosses
  // the lower left corner. All lines go into one stroke, so the translucent colour does not build
  // up where they cross.
  for (double d = -h; d < w + h; d += step) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d + h, 0);
    cairo_line_to(cr, d, h);
  }
  cairo_stroke(cr);
}

void Emblem(cairo_t* cr, const BackColors& p, double cx, double cy, double r) {
  // Drops any current point, since cairo would otherwise join it to the start of the arc with a
  // line.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The disc is filled with the base colour to hide the pattern behind the spade.
  SetColor(cr, p.base);
  cairo_fill_preserve(cr);
  SetColor(cr, p.accent);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  PipPath(cr, kSpades, cx, cy - r * 0.02, r * 1.0);
  SetColor(cr, p.accent);
  cairo_fill(cr);
}

// Works in panel coordinates from 0,0 to w,h and relies on the caller's clip, because cairo_paint
// fills everything the clip allows and many shapes run past the edges.
void BackPattern(cairo_t* cr, int design, double w, double h) {
  const BackColors p = BackPalette(design);
  const double cx = w / 2, cy = h / 2;
  SetVerticalGradient(cr, 0, h, p.light, p.base);
  cairo_paint(cr);
  switch (design) {
    case 1:
    case 2:
      Lattice(cr, p, w, h, 22);
      Emblem(cr, p, cx, cy, 34);
      break;
    case 3:  // gold filigree frames with a crest
      SetColor(cr, p.base);
      cairo_paint(cr);
      cairo_set_line_width(cr, 2.5);
      SetColor(cr, WithAlpha(p.accent, 0.9));
      for (int i = 0; i < 4; ++i) {
        // Each frame moves in by 12 on every side, so its width and height shrink by 24 and all
        // four keep the same centre.
        RoundedRect(cr, 10 + i * 12, 10 + i * 12, w - 20 - i * 24, h - 20 - i * 24, 10);
        cairo_stroke(cr);
      }
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      for (int i = 0; i < 8; ++i) {
        // The turns add up, eight times 45 degrees for a full circle. Points are fixed by the
        // transform in force when they are added, so all petals can wait for a single fill.
        cairo_rotate(cr, M_PI / 4);
        cairo_move_to(cr, 0, 18);
        cairo_curve_to(cr, 14, 30, 8, 44, 0, 50);
        cairo_curve_to(cr, -8, 44, -14, 30, 0, 18);
      }
      SetColor(cr, WithAlpha(p.accent, 0.85));
      cairo_fill(cr);
      cairo_restore(cr);
      // Radius 16 leaves a gap of 2 to the petals, which begin at 18.
      cairo_arc(cr, cx, cy, 16, 0, 2 * M_PI);
      SetColor(cr, p.accent);
      cairo_fill(cr);
      break;
    case 4:  // quiet concentric rings
      SetColor(cr, p.base);
      cairo_paint(cr);
      cairo_set_line_width(cr, 3);
      for (int i = 1; i <= 9; ++i) {
        // Opacity falls from 0.36 at the innermost ring to 0.08 at the ninth.
        SetColor(cr, WithAlpha(p.accent, 0.08 + 0.035 * (9 - i)));
        cairo_arc(cr, cx, cy, i * 16.0, 0, 2 * M_PI);
        cairo_stroke(cr);
      }
      cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
      SetColor(cr, p.accent);
      cairo_fill(cr);
      break;
    case 5:  // waves
      cairo_set_line_width(cr, 4);
      for (int row = 0; row < 14; ++row) {
        const double y0 = 10 + row * 19.0;
        for (double x = -4; x <= w + 4; x += 2) {
          // The sine completes two periods across the panel, and each row is shifted by 0.9
          // radians so the crests do not line up.
          const double y = y0 + 6 * std::sin((x / w) * 4 * M_PI + row * 0.9);
          if (x <= -4)
            cairo_move_to(cr, x, y);
          else
            cairo_line_to(cr, x, y);
        }
        SetColor(cr, WithAlpha(p.accent, row % 2 ? 0.25 : 0.45));
        cairo_stroke(cr);
      }
      break;
    case 6: {  // sunset: gradient sky, sun and horizon lines
      SetVerticalGradient(cr, 0, h, Hex(0xf6a35c), Hex(0x5b2f86));
      cairo_paint(cr);
      cairo_arc(cr, cx, cy + 10, 48, 0, 2 * M_PI);
      // The sun reaches from cy - 38 to cy + 58, so this gradient span covers it with a margin of
      // 2 at either end.
      SetVerticalGradient(cr, cy - 40, cy + 60, Hex(0xfff1c2), Hex(0xf7a46a));
      cairo_fill(cr);
      SetColor(cr, WithAlpha(Hex(0x5b2f86), 0.75));
      for (int i = 0; i < 6; ++i) {
        const double y = cy + 18 + i * 9.0;
        // The bars thicken from 2.5 to 6.5 on a fixed spacing of 9, so the gaps between them
        // narrow towards the bottom.
        cairo_rectangle(cr, 0, y, w, 2.5 + i * 0.8);
      }
      cairo_fill(cr);
      break;
    }
    case 7: {  // night sky: stars and a crescent
      SetVerticalGradient(cr, 0, h, p.light, p.base);
      cairo_paint(cr);
      unsigned seed = 7u;
      for (int i = 0; i < 46; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same stars on every run. The low
        // 8 bits are dropped because they repeat quickly in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        const double x = (seed >> 8) % static_cast<unsigned>(w);
        seed = seed * 1103515245u + 12345u;
        const double y = (seed >> 8) % static_cast<unsigned>(h);
        const double r = 1.0 + (i % 3) * 0.8;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        SetColor(cr, WithAlpha(p.accent, 0.5 + 0.15 * (i % 3)));
        cairo_fill(cr);
      }
      cairo_arc(cr, cx, cy, 34, 0, 2 * M_PI);
      SetColor(cr, p.accent);
      cairo_fill(cr);
      // A second disc in the sky's mid-height colour covers the upper right of the moon. The
      // centres are about 17.5 apart, so the crescent is 34 + 17.5 - 30 = 21.5 at its thickest.
      // Its colour has to follow the background gradient if that changes.
      cairo_arc(cr, cx + 15, cy - 9, 30, 0, 2 * M_PI);
      SetColor(cr, Mix(p.light, p.base, 0.5));
      cairo_fill(cr);
      break;
    }
    case 8:  // polka dots
      for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 12; ++col) {
          const double x = col * 20.0 + (row % 2 ? 10 : 0), y = row * 18.0;
          // Without a new sub-path cairo would connect each dot to the previous one by a line, and
          // the fill would cover the areas between.
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
        }
      SetColor(cr, WithAlpha(p.accent, 0.35));
      cairo_fill(cr);
      Emblem(cr, p, cx, cy, 30);
      break;
    case 9:  // chevrons
      cairo_set_line_width(cr, 6);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      for (int row = -1; row < 18; ++row) {
        const double y = row * 18.0;
        for (double x = 0; x < w; x += 32) {
          cairo_move_to(cr, x, y + 10);
          cairo_line_to(cr, x + 16, y);
          cairo_line_to(cr, x + 32, y + 10);
        }
        // Row -1 gives a remainder of -1, which counts as true, so it takes the fainter odd-row
        // value and the alternation holds from the first row.
        SetColor(cr, WithAlpha(p.accent, row % 2 ? 0.18 : 0.32));
        cairo_stroke(cr);
      }
      break;
    default:  // sunburst
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      // Steps of two give 12 rays of 15 degrees with equal gaps. Each arc is joined to the centre
      // point by cairo and then closed into a wedge.
      for (int i = 0; i < 24; i += 2) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, h, i * M_PI / 12, (i + 1) * M_PI / 12);
        cairo_close_path(cr);
      }
      SetColor(cr, WithAlpha(p.accent, 0.28));
      cairo_fill(cr);
      cairo_restore(cr);
      // Covers the point where the rays meet and makes a ground for the diamond.
      cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
      SetColor(cr, p.accent);
      cairo_fill(cr);
      PipPath(cr, kDiamonds, cx, cy, 30);
      SetColor(cr, p.base);
      cairo_fill(cr);
      break;
  }
}

Surface DrawShadow() {
  // The margin of kShadowPad on every side means the sprite has to be placed that far up and left
  // of the card it belongs to. The shadow itself sits 2 lower than the card.
  Surface s = NewSurface(kCardW + 2 * kShadowPad, kCardH + 2 * kShadowPad);
  Pen pen(s);
  SoftShadow(pen, kShadowPad, kShadowPad + 2, kCardW, kCardH, kCardRadius, kShadowPad - 1, 0.32);
  return s;
}

// Empty pile markers: a faint outline with an optional mark in the middle.
Surface DrawSlot(int mark) {
  Surface s = NewSurface(kCardW, kCardH);
  Pen pen(s);
  RoundedRect(pen, 3, 3, kCardW - 6, kCardH - 6, kCardRadius);
  SetColor(pen, Hex(0xffffff, 0.10));
  cairo_fill_preserve(pen);
  SetColor(pen, Hex(0xffffff, 0.38));
  cairo_set_line_width(pen, 4);
  cairo_stroke(pen);
  const Rgba markColor = Hex(0xffffff, 0.32);
  // Marks below kSuitCount are suits, while 4 and 5 are special codes tested afterwards, so they
  // must stay outside the suit range. Other values, such as -1, leave the slot blank.
  if (mark >= 0 && mark < kSuitCount) {
    PipPath(pen, mark, kCardW / 2.0, kCardH / 2.0, 92);
    SetColor(pen, markColor);
    cairo_fill(pen);
  } else if (mark == 4) {  // foundation: an ace
    FillTextFitted(pen, FontId::SansBold, "A", 46, 84, 100, 100, markColor);
  } else if (mark == 5) {  // stock: turn the waste over again
    cairo_set_line_width(pen, 12);
    cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
    // Sweeps 324 degrees, from -63 to 261. With y pointing down, the 36 degree gap lies at the
    // top, and the arrowhead is placed at the arc's starting point.
    cairo_arc(pen, kCardW / 2.0, kCardH / 2.0, 46, -M_PI * 0.35, M_PI * 1.45);
    SetColor(pen, markColor);
    cairo_stroke(pen);
    const double a = -M_PI * 0.35, cx = kCardW / 2.0 + 46 * std::cos(a), cy = kCardH / 2.0 + 46 * std::sin(a);
    cairo_move_to(pen, cx + 22, cy - 4);
    cairo_line_to(pen, cx - 10, cy - 18);
    cairo_line_to(pen, cx - 2, cy + 16);
    cairo_close_path(pen);
    cairo_fill(pen);
  }
  return s;
}

// Outline shown around a card picked up or pointed out by a hint.
Surface DrawCardGlow(const Rgba& color) {
  Surface s = NewSurface(kCardW + 2 * kShadowPad, kCardH + 2 * kShadowPad);
  Pen pen(s);
  // Five outlines step outwards by 1.6 while each is 3.2 wide, so neighbours overlap by half and
  // blend into a falloff from 0.9 to 0.22. The radius grows by the same step to keep the corners
  // parallel. The last one reaches 8 beyond the card, which kShadowPad has to leave room for.
  for (int i = 0; i < 5; ++i) {
    RoundedRect(pen, kShadowPad - i * 1.6, kShadowPad - i * 1.6, kCardW + i * 3.2, kCardH + i * 3.2,
                kCardRadius + i * 1.6);
    SetColor(pen, WithAlpha(color, 0.9 - i * 0.17));
    cairo_set_line_width(pen, 3.2);
    cairo_stroke(pen);
  }
  return s;
}

}  // namespace

// The atlas writer and ComposeCard both build their keys here, so a change to the pattern reaches
// both. A red three ends in "_red_03".
std::string RankName(const ThemeArt& t, int rank, bool red) {
  return t.pokerNumber() + (red ? "_red_" : "_black_") + TwoDigits(rank);
}

std::string SmallSuitName(const ThemeArt& t, int suit) {
  return t.pokerColor() + "_" + SuitName(suit);
}

std::string BigImageName(const ThemeArt& t, int suit, int rank) {
  std::string name = t.pokerFront() + "_" + SuitName(suit);
  // Only court cards of portrait themes get a picture of their own. In every other case the rank
  // is dropped, so all those cards of a suit share one image.
  if (t.portrait() && rank >= 11) name += "_" + std::to_string(rank);
  return name;
}

std::string BackDesignName(int design) {
  return "Card-Back-BG-" + TwoDigits(design);
}

Surface DrawRank(const ThemeArt& t, int rank, bool red) {
  Surface s = NewSurface(kRankSize, kRankSize);
  Pen pen(s);
  const double aspect = t.font == FontId::MonoBold ? 0.5 : 0.6;
  FillTextFitted(pen, t.font, RankText(rank), 8, 8, 80, 80, red ? t.redInk : t.blackInk, aspect);
  return s;
}

Surface DrawSmallSuit(const ThemeArt& t, int suit) {
  Surface s = NewSurface(kSuitSmall, kSuitSmall);
  Pen pen(s);
  PipPath(pen, suit, kSuitSmall / 2.0, kSuitSmall / 2.0, 54);
  // The gradient runs from 5 to 59, the same 54 as the pip's size; change them together.
  PaintPip(pen, t, suit, 5, 59, 2.5);
  return s;
}

Surface DrawBigSuit(const ThemeArt& t, int suit) {
  Surface s = NewSurface(kBigImage, kBigImage);
  Pen pen(s);
  const double c = kBigImage / 2.0;
  double size = 122;
  // The outlined style puts a faint disc of radius 76 behind the pip and shrinks the pip from 122
  // to 100 so that it sits within the disc.
  if (t.pips == PipStyle::Outlined) {
    cairo_arc(pen, c, c, 76, 0, 2 * M_PI);
    SetColor(pen, WithAlpha(t.suitColor[suit], 0.09));
    cairo_fill(pen);
    size = 100;
  }
  PipPath(pen, suit, c, c, size);
  PaintPip(pen, t, suit, c - size / 2, c + size / 2, 4);
  return s;
}

Surface DrawCardFace() {
  Surface s = NewSurface(kCardW, kCardH);
  Pen pen(s);
  // A stroke is centred on its path, so an inset of 1 keeps the whole line of width 2 on the
  // surface.
  RoundedRect(pen, 1, 1, kCardW - 2, kCardH - 2, kCardRadius);
  SetVerticalGradient(pen, 0, kCardH, Hex(0xffffff), Hex(0xf3f5f8));
  cairo_fill_preserve(pen);
  SetColor(pen, Hex(0xc9ced6));
  cairo_set_line_width(pen, 2);
  cairo_stroke(pen);
  return s;
}

Surface DrawBack(int design) {
  Surface s = NewSurface(kCardW, kCardH);
  Pen pen(s);
  RoundedRect(pen, 1, 1, kCardW - 2, kCardH - 2, kCardRadius);
  SetColor(pen, Hex(0xffffff));
  cairo_fill_preserve(pen);
  SetColor(pen, Hex(0xc9ced6));
  cairo_set_line_width(pen, 2);
  cairo_stroke(pen);
  const double inset = 9;
  // The clip is set before the move, and the move then puts the pattern's origin at the panel's
  // corner. The white card left around it forms a border of 9.
  cairo_save(pen);
  RoundedRect(pen, inset, inset, kCardW - 2 * inset, kCardH - 2 * inset, kCardRadius - 5);
  cairo_clip(pen);
  cairo_translate(pen, inset, inset);
  BackPattern(pen, design, kCardW - 2 * inset, kCardH - 2 * inset);
  cairo_restore(pen);
  return s;
}

// The layout is written in card pixels, and the transform places and scales it as a whole. Sprites
// are fetched by name, so any source that knows these names can supply them.
void ComposeCard(cairo_t* cr, const SpriteLookup& sprites, const ThemeArt& t, int suit, int rank, int style,
                 double x, double y, double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  DrawScaled(cr, sprites("card_face"), 0, 0, kCardW, kCardH);
  const Surface rankPic = sprites(RankName(t, rank, IsRed(suit)));
  const Surface suitPic = sprites(SmallSuitName(t, suit));
  const Surface big = sprites(BigImageName(t, suit, rank));
  // Style 0 has one row of rank and suit above a large image at the bottom. Any other value gives
  // the second layout, with smaller marks and the rank repeated upside down.
  if (style == 0) {
    DrawScaled(cr, rankPic, 2, 0, kRankSize, kRankSize);
    DrawScaled(cr, suitPic, kCardW - kSuitSmall - 10, 16, kSuitSmall, kSuitSmall);
    DrawScaled(cr, big, (kCardW - kBigImage) / 2.0, kCardH - kBigImage - 8, kBigImage, kBigImage);
  } else {
    DrawScaled(cr, rankPic, 0, 2, 72, 72);
    DrawScaled(cr, suitPic, 68, 14, 48, 48);
    DrawScaled(cr, big, (kCardW - 140) / 2.0, 88, 140, 140);
    cairo_save(cr);
    // Moving to the bottom right corner and turning by 180 degrees makes 4, 4 mean 4 in from that
    // corner, so the rank reads correctly when the card is turned round.
    cairo_translate(cr, kCardW, kCardH);
    cairo_rotate(cr, M_PI);
    DrawScaled(cr, rankPic, 4, 4, 44, 44);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

void ComposeBack(cairo_t* cr, const SpriteLookup& sprites, const std::string& backSprite, double x, double y,
                 double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  DrawScaled(cr, sprites(backSprite), 0, 0, kCardW, kCardH);
  cairo_restore(cr);
}

bool WriteCardAtlases(const std::string& assetsDir) {
  const std::string uiDir = assetsDir + "/Textures/UI";
  std::map<std::string, Surface> drawn;  // everything drawn so far, for the previews
  // Holds the map by reference, so sprites added later are found as well.
  const SpriteLookup lookup = [&drawn](const std::string& name) {
    auto it = drawn.find(name);
    return it == drawn.end() ? nullptr : it->second;
  };

  // Furniture shared by every theme: face, shadow, empty piles, glows.
  Atlas common("cards-common", 1024);
  // Stores the picture for the previews and queues it for the page in one step, so the two cannot
  // drift apart.
  auto addCommon = [&](const std::string& name, Surface s) {
    drawn[name] = s;
    common.Add(name, s);
  };
  addCommon("card_face", DrawCardFace());
  addCommon("card_shadow", DrawShadow());
  addCommon("card_glow_hint", DrawCardGlow(Hex(0xffd54a)));
  addCommon("card_glow_select", DrawCardGlow(Hex(0x6ec6ff)));
  addCommon("slot_empty", DrawSlot(-1));
  addCommon("slot_site", DrawSlot(4));
  addCommon("slot_deck", DrawSlot(5));
  for (int suit = 0; suit < kSuitCount; ++suit)
    addCommon(std::string("slot_site_") + SuitName(suit), DrawSlot(suit));

  bool ok = true;
  for (const ThemeArt& t : Themes()) {
    Atlas atlas("cards-" + t.family, 1024);
    auto add = [&](const std::string& name, Surface s) {
      drawn[name] = s;
      atlas.Add(name, s);
    };
    for (int rank = 1; rank <= 13; ++rank) {
      add(RankName(t, rank, true), DrawRank(t, rank, true));
      add(RankName(t, rank, false), DrawRank(t, rank, false));
    }
    for (int suit = 0; suit < kSuitCount; ++suit) {
      add(SmallSuitName(t, suit), DrawSmallSuit(t, suit));
      // Rank 1 stands for every card without a court picture, since they all share this name;
      // adding it once per rank would queue duplicates.
      add(BigImageName(t, suit, 1), DrawBigSuit(t, suit));
      if (t.portrait())
        for (int rank = 11; rank <= 13; ++rank) add(BigImageName(t, suit, rank), DrawCourt(t, suit, rank));
    }
    // The theme picker previews a portrait theme's king through the suit family.
    if (t.portrait()) {
      atlas.Alias(t.pokerColor() + "_hearts_13", BigImageName(t, kHearts, 13));
      // The atlas alias is known only to the written page, so the preview map needs its own entry
      // for the same picture.
      drawn[t.pokerColor() + "_hearts_13"] = drawn[BigImageName(t, kHearts, 13)];
    }
    Surface front = NewSurface(kCardW, kCardH);
    {
      Pen pen(front);
      // Runs after the theme's ranks, suits and big images have been added, because the lookup can
      // only find those already drawn. Portrait themes show their king, the others an ace.
      ComposeCard(pen, lookup, t, kHearts, t.portrait() ? 13 : 1, 0, 0, 0);
    }
    add(t.pokerFront() + "_front", front);
    // Writing before testing ok lets the remaining atlases be produced after a failure, while the
    // final result still reports it.
    ok = atlas.Write(uiDir + "/Cards") && ok;
  }

  // Card backs: the pickable designs, plus each theme's own back under its family name.
  Atlas backs("card-backs", 1024);
  for (int design = 1; design <= kBackDesigns; ++design) {
    drawn[BackDesignName(design)] = DrawBack(design);
    backs.Add(BackDesignName(design), drawn[BackDesignName(design)]);
  }
  // A theme's backDesign has to be one of the designs added above, or the alias finds no picture
  // and writing this atlas fails.
  for (const ThemeArt& t : Themes()) backs.Alias(t.pokerBack() + "_back", BackDesignName(t.backDesign));
  ok = backs.Write(uiDir + "/Backs") && ok;

  // Card-face style previews: the first theme's king of hearts in both layouts.
  const ThemeArt& first = Themes().front();
  for (int style = 0; style < 2; ++style) {
    Surface preview = NewSurface(kCardW, kCardH);
    Pen pen(preview);
    // The first theme's sprites are still in the map from the loop above. If that theme has no
    // court pictures, the name falls back to its shared suit image.
    ComposeCard(pen, lookup, first, kHearts, 13, style, 0, 0);
    common.Add("Card-Style-0" + std::to_string(style + 1), preview);
  }
  ok = common.Write(uiDir + "/Cards") && ok;
  return ok;
}

}  // namespace artgen
