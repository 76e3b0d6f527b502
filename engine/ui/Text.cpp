/*
 * Lays out and draws text, from font name to textured quads. Draw resolves the font file, turns
 * the font size into screen pixels, lets FittedPixelSize shrink it when bestFit is on, and then
 * has Layout split the text into lines of coloured pieces, which it aligns and draws. MeasureIn
 * takes the same path for a given box without drawing. Layout always writes to the shared lines_,
 * also for trial sizes, so whoever lays out for another purpose must clear laidText_ to make Draw
 * lay out again. Font files are cached by name, and font ids by renderer, file and size.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/time/Idle.h"
#include "engine/ui/Fonts.h"

namespace engine {

// --- fonts ---

namespace {

// Any name other than the three known ones is taken as a file path.
std::string FontFileFor(std::string_view name) {
  if (name.empty() || name == "regular") return Fonts::kRegular;
  if (name == "bold") return Fonts::kBold;
  if (name == "cjk") return Fonts::kCjk;
  return std::string(name);
}

}  // namespace

// Every text resolves its font on every draw, so the answer is kept per name: the font
// files do not come and go while the game runs, and a file-system call per text per
// frame was most of a still frame's cost.
std::string Fonts::Resolve(std::string_view name) {
  // std::less<> lets find take the string_view directly, so a hit builds no key string.
  static std::map<std::string, std::string, std::less<>> resolved;
  if (auto it = resolved.find(name); it != resolved.end()) return it->second;
  std::string path = FontFileFor(name);
  std::error_code ec;
  // The error_code overload reports a failed file check as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    const char* package = path == kCjk ? "fonts-wqy-microhei" : "fonts-dejavu-core";
    log::Error("font file missing: " + path + " (install the Debian package " + package + "); using " +
               kRegular);
    path = kRegular;
  }
  // The fallback is stored under the requested name too, so a missing font is logged once and not
  // on every draw.
  resolved.emplace(std::string(name), path);
  return path;
}

bool Fonts::NeedsCjk(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Only three-byte sequences are decoded. Continuation bytes lie below 0xE0 and are passed over
    // one by one, and a sequence cut off at the end of the text is ignored.
    if (c < 0xE0 || c >= 0xF0 || i + 2 >= s.size()) continue;
    // The lead byte gives 4 bits and the next two give 6 each: E4 B8 AD becomes 0x4E2D, which
    // falls in the first range.
    const unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
  }
  return false;
}

namespace {

FontId FontFor(Renderer& r, const std::string& file, int pixelSize) {
  // Keyed by the renderer's serial: font ids belong to one renderer, and a new renderer
  // may be allocated at a freed one's address.
  static std::map<std::tuple<std::uint64_t, std::string, int>, FontId> cache;
  const auto key = std::make_tuple(r.Serial(), file, pixelSize);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const FontId id = r.LoadFont(file, pixelSize);
  if (!id) log::Error("font cannot be opened: " + file);
  // A failed load is cached as well, so the error appears once per renderer, file and size, and
  // later calls return the same empty id.
  cache[key] = id;
  return id;
}

// Byte length of the UTF-8 sequence starting with `c`.
std::size_t Utf8Length(unsigned char c) {
  // The result is at least 1 even for a stray continuation byte, so a loop that advances by it
  // always moves on.
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

// --- rich text ---

std::vector<Text::Run> Text::ParseRichText(std::string_view s, Color base, bool rich) {
  std::vector<Run> runs;
  // Adjacent parts of equal colour join into one run, so a dropped tag or a literal '<' does not
  // split a word in two.
  auto emit = [&](std::string_view part, Color c) {
    if (part.empty()) return;
    if (!runs.empty() && runs.back().color == c)
      runs.back().text += part;
    else
      runs.push_back({std::string(part), c});
  };
  if (!rich) {
    emit(s, base);
    return runs;
  }
  // The bottom entry is the base colour and is never popped. Nested tags push on top, so a closing
  // tag returns to the colour around it: "a<color=#ff0000>b</color>c" gives a in base, b in red, c
  // in base.
  std::vector<Color> stack{base};
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t open = s.find('<', i);
    if (open == std::string_view::npos) {
      emit(s.substr(i), stack.back());
      break;
    }
    emit(s.substr(i, open - i), stack.back());
    const std::size_t close = s.find('>', open);
    // A '<' that is never closed makes the rest literal: "1 < 2" comes out unchanged, as one run.
    if (close == std::string_view::npos) {
      emit(s.substr(open), stack.back());
      break;
    }
    const std::string_view tag = s.substr(open + 1, close - open - 1);
    Color c;
    if (tag.substr(0, 6) == "color=" && layout::ParseHexColor(tag.substr(6), c)) {
      // Tagged text fades along with the base: an opaque tag colour under a base alpha of 0.5 gets
      // 0.5.
      c.a *= base.a;
      stack.push_back(c);
    } else if (tag == "/color" && stack.size() > 1) {
      stack.pop_back();
    } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
      // Styles are not rendered; the tag is dropped.
    } else {
      // A "/color" with nothing open and a colour that does not parse also end up here.
      emit(s.substr(open, close - open + 1), stack.back());  // not a tag we know: literal
    }
    i = close + 1;
  }
  return runs;
}

// --- Text ---

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Idle::MarkDirty();
}

// Fills lines_, lineHeight_ and brokeWord_ from the current text, with widths in pixels of the
// given font. Without wrapping, or with maxWidth at zero or below, only newlines start a new line.
// Wraps() also reads fitWraps_, so that flag must be settled before the call.
void Text::Layout(Renderer& r, FontId fontId, float maxWidth) {
  lines_.clear();
  brokeWord_ = false;
  lineHeight_ = r.MeasureText(fontId, "Ag").y * lineSpacing;
  const float space = r.MeasureText(fontId, " ").x;
  lines_.emplace_back();
  for (const Run& run : ParseRichText(text_, color, richText)) {
    std::size_t i = 0;
    // The test is <= because a run that ends in a space or newline, or is used up exactly, takes
    // one last pass with an empty word and leaves at the break below.
    while (i <= run.text.size()) {
      // Next word (up to a space or newline).
      std::size_t end = run.text.find_first_of(" \n", i);
      if (end == std::string::npos) end = run.text.size();
      std::string word = run.text.substr(i, end - i);
      float w = word.empty() ? 0 : r.MeasureText(fontId, word).x;
      Line* line = &lines_.back();
      // The width test against zero keeps a long word from leaving an empty line above it. At
      // maxWidth 100, a line of 70 and a word of 40 make 110, so the word moves down.
      if (Wraps() && maxWidth > 0 && line->width > 0 && line->width + w > maxWidth) {
        lines_.emplace_back();
        // Growing the vector may move its lines, so the pointer is taken again after each
        // emplace_back.
        line = &lines_.back();
      }
      // A word wider than the line (or unspaced CJK text): break it between characters.
      while (Wraps() && maxWidth > 0 && w > maxWidth && word.size() > 1) {
        // Finds the longest head that fits, stepping by whole UTF-8 characters. At least one
        // character is taken even if it is too wide, so the loop always ends. With characters 20
        // wide and maxWidth 50, a word of six becomes three lines of two.
        std::size_t cut = 0, next = 0;
        while (next < word.size()) {
          const std::size_t len = Utf8Length(static_cast<unsigned char>(word[next]));
          if (r.MeasureText(fontId, word.substr(0, next + len)).x > maxWidth - line->width && cut > 0) break;
          next += len;
          cut = next;
        }
        if (cut == 0 || cut >= word.size()) break;
        // Fits reads this to refuse a best-fit second line that cuts a word.
        brokeWord_ = true;
        const std::string head = word.substr(0, cut);
        const float hw = r.MeasureText(fontId, head).x;
        line->pieces.push_back({head, run.color, hw});
        line->width += hw;
        lines_.emplace_back();
        line = &lines_.back();
        word = word.substr(cut);
        w = r.MeasureText(fontId, word).x;
      }
      if (!word.empty()) {
        line->pieces.push_back({word, run.color, w});
        line->width += w;
      }
      // The end of a run does not end the line: the next run goes on in the same one, so a colour
      // change inside a word adds no gap.
      if (end >= run.text.size()) break;
      if (run.text[end] == '\n') {
        lines_.emplace_back();
      } else {
        // The space is added without a width test. If the next word wraps, it stays behind at the
        // end of the line and is trimmed below.
        line = &lines_.back();
        line->pieces.push_back({" ", run.color, space});
        line->width += space;
      }
      i = end + 1;
    }
  }
  // Trailing spaces do not count for alignment.
  for (Line& line : lines_)
    while (!line.pieces.empty() && line.pieces.back().text == " ") {
      line.width -= line.pieces.back().width;
      line.pieces.pop_back();
    }
}

bool Text::Fits(float width, float height) const {
  if (!Wraps() && lines_.size() > 1) return false;
  // A second line chosen by best fit breaks between words only (CJK text has none).
  if (fitWraps_ && brokeWord_ && !Fonts::NeedsCjk(text_)) return false;
  // Half a pixel of tolerance absorbs rounding in the box and the measured widths. Height is
  // checked only when wrapping; without it, a newline in the text already counts as not fitting.
  for (const Line& line : lines_)
    if (line.width > width + 0.5f) return false;
  return !Wraps() || lineHeight_ * static_cast<float>(lines_.size()) <= height + 0.5f;
}

// Replaces lines_ with a trial layout as a side effect.
bool Text::FitsAt(Renderer& r, const std::string& fontFile, int pixelSize, float width, float height) {
  const FontId id = FontFor(r, fontFile, pixelSize);
  if (!id) return true;  // nothing can be drawn: nothing runs out
  Layout(r, id, width);
  return Fits(width, height);
}

// The loop stops on reaching minPixels without testing that size, so the result may still not fit
// and callers confirm it with FitsAt. A pixelSize at or below minPixels comes back unchanged.
int Text::ShrinkToFit(Renderer& r, const std::string& fontFile, int pixelSize, int minPixels, float width,
                      float height) {
  int size = pixelSize;
  while (size > minPixels) {
    const FontId id = FontFor(r, fontFile, size);
    if (!id) break;
    Layout(r, id, width);
    if (Fits(width, height)) break;
    float widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    // Jump close to the fitting size when only the width is off, then step down.
    int next = size - 1;
    // Width grows roughly in step with size: at size 40, a line of 160 in a width of 100 leads
    // straight to 25. Wrapped text has no such relation and goes down one pixel at a time.
    if (!Wraps() && widest > width && widest > 0)
      next = std::min(next, static_cast<int>(size * width / widest));
    size = std::max(minPixels, next);
  }
  return size;
}

int Text::FittedPixelSize(Renderer& r, const std::string& fontFile, int pixelSize, int minPixels, float width,
                          float height) {
  // A hit also relies on fitWraps_ still holding the choice made by that fit, because the Layout
  // that follows reads it.
  if (fitText_ == text_ && fitBase_ == pixelSize && std::fabs(fitWidth_ - width) <= 0.5f &&
      std::fabs(fitHeight_ - height) <= 0.5f && fitSerial_ == r.Serial())
    return fitPixels_;
  // One line as the layout asks; a label still too long at its smallest size may take a
  // second line where its box is tall enough; failing both, it goes below the smallest
  // size rather than out of its box.
  fitWraps_ = false;
  int size = ShrinkToFit(r, fontFile, pixelSize, minPixels, width, height);
  // Runs only when the layout did not ask for wrapping, since wrapped text has already been tried
  // that way. The second search starts again from the full pixelSize, because two lines may allow
  // a larger font than one.
  if (!FitsAt(r, fontFile, size, width, height) && !wrap) {
    fitWraps_ = true;
    const int wrapped = ShrinkToFit(r, fontFile, pixelSize, minPixels, width, height);
    if (FitsAt(r, fontFile, wrapped, width, height))
      size = wrapped;
    else
      fitWraps_ = false;
  }
  // Last resort: with minPixels 10 the size may go down to 5, and what comes out is used even if
  // it still does not fit.
  if (!FitsAt(r, fontFile, size, width, height))
    size = ShrinkToFit(r, fontFile, size, std::max(1, minPixels / 2), width, height);
  // Draw skips empty text, so an empty laidText_ cannot match there and forces a new layout.
  laidText_.clear();  // the drawing layout is rebuilt for the size chosen
  fitText_ = text_;
  fitBase_ = pixelSize;
  fitWidth_ = width;
  fitHeight_ = height;
  fitSerial_ = r.Serial();
  fitPixels_ = size;
  return size;
}

// Returns zero for empty text or a font that cannot be opened. With bestFit on, it also overwrites
// the cached fit, so a later Draw with a different box computes its own again.
Vec2 Text::MeasureIn(Renderer& r, Vec2 box, float scale) {
  if (text_.empty()) return {};
  const std::string fontFile = Fonts::Resolve(Fonts::NeedsCjk(text_) ? "cjk" : font);
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  if (bestFit) {
    const int minPixels = std::max(1, static_cast<int>(std::lround(minFontSize * scale)));
    pixelSize = FittedPixelSize(r, fontFile, pixelSize, minPixels, box.x, box.y);
  }
  const FontId fontId = FontFor(r, fontFile, pixelSize);
  if (!fontId) return {};
  Layout(r, fontId, box.x);
  laidText_.clear();  // the drawing layout is rebuilt for its own box
  float widest = 0;
  for (const Line& line : lines_) widest = std::max(widest, line.width);
  return {widest, lineHeight_ * static_cast<float>(lines_.size())};
}

void Text::Draw(DrawContext& ctx) {
  if (!ctx.renderer || text_.empty()) return;
  const Color tint = DrawColor(ctx);
  if (tint.a <= 0.001f) return;
  Renderer& r = *ctx.renderer;
  // Pixel size from the node's scale on screen, so text stays crisp at any window size.
  const float scaleY = std::sqrt(ctx.toScreen.c * ctx.toScreen.c + ctx.toScreen.d * ctx.toScreen.d);
  // Only the length of (c, d) counts, so rotation or a mirrored axis does not matter: (0, -2)
  // gives scale 2, and a fontSize of 24 becomes 48 pixels.
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scaleY)));
  // A single CJK character switches the whole text to that font, whatever `font` says.
  const std::string fontName = Fonts::NeedsCjk(text_) ? "cjk" : font;
  const std::string fontFile = Fonts::Resolve(fontName);
  const RectF box = ctx.ScreenBounds(node()->Rect());
  if (bestFit) {
    const int minPixels = std::max(1, static_cast<int>(std::lround(minFontSize * scaleY)));
    pixelSize = FittedPixelSize(r, fontFile, pixelSize, minPixels, box.w, box.h);
  }
  const FontId fontId = FontFor(r, fontFile, pixelSize);
  if (!fontId) return;
  // The colour is part of the test because Layout stores it in the pieces. The state tint and the
  // group alpha are applied while drawing, so a pressed look or a fading group needs no new
  // layout.
  if (laidText_ != text_ || laidFont_ != fontId || std::fabs(laidWidth_ - box.w) > 0.5f ||
      laidRenderer_ != &r || !(laidColor_ == color)) {
    Layout(r, fontId, box.w);
    laidText_ = text_;
    laidFont_ = fontId;
    laidWidth_ = box.w;
    laidColor_ = color;
    laidRenderer_ = &r;
  }
  // The anchors are numbered row by row in threes: MiddleRight is 5, which gives column 2 and row
  // 1.
  const int a = static_cast<int>(alignment);
  const int col = a % 3, row = a / 3;
  const float total = lineHeight_ * static_cast<float>(lines_.size());
  // Text taller than its box sticks out at the bottom, at both ends or at the top, depending on
  // the row.
  float y = row == 0 ? box.y : (row == 1 ? box.y + (box.h - total) / 2 : box.y + box.h - total);
  for (const Line& line : lines_) {
    float x = col == 0 ? box.x : (col == 1 ? box.x + (box.w - line.width) / 2 : box.x + box.w - line.width);
    // One texture per stretch of equal colour (spaces included), so words keep their spacing.
    for (std::size_t i = 0; i < line.pieces.size();) {
      std::string stretch;
      float width = 0;
      const Color pieceColor = line.pieces[i].color;
      for (; i < line.pieces.size() && line.pieces[i].color == pieceColor; ++i) {
        stretch += line.pieces[i].text;
        width += line.pieces[i].width;
      }
      // Outer spaces stay out of the texture. Leading ones become the offset `lead`, and x still
      // advances by the full width, so a stretch of nothing but spaces draws nothing yet keeps its
      // gap.
      const std::size_t first = stretch.find_first_not_of(' ');
      if (first != std::string::npos) {
        const std::size_t last = stretch.find_last_not_of(' ');
        const float lead = first > 0 ? r.MeasureText(fontId, stretch.substr(0, first)).x : 0.f;
        const TextureId tex = r.TextTexture(fontId, stretch.substr(first, last - first + 1));
        if (tex) {
          const Vec2 size = r.TextureSize(tex);
          const float x0 = x + lead;
          Quad q;
          q.p[0] = {x0, y};
          q.p[1] = {x0 + size.x, y};
          q.p[2] = {x0 + size.x, y + size.y};
          q.p[3] = {x0, y + size.y};
          // Built from the piece's colour and not from `tint`, because `color` is already in the
          // piece and would be multiplied in twice.
          Color c = pieceColor * stateTint;
          c.a *= ctx.alpha;
          r.DrawTexture(tex, {0, 0, size.x, size.y}, q, c);
        }
      }
      x += width;
    }
    y += lineHeight_;
  }
}

Behaviour* Text::FromLayout(Node& node, const nlohmann::json& j) {
  auto* t = node.AddComponent<Text>();
  t->color = layout::ReadColor(j, "color", t->color);
  if (j.contains("alpha")) t->color.a = layout::ReadFloat(j, "alpha", 1);
  // Unlike the read in Graphic's layouts, the default is false here, so labels let the pointer
  // through unless asked otherwise.
  t->raycastTarget = layout::ReadBool(j, "raycastTarget", false);
  t->text_ = layout::ReadString(j, "text");
  t->font = layout::ReadString(j, "font", "regular");
  t->fontSize = layout::ReadFloat(j, "size", 24);
  t->wrap = layout::ReadBool(j, "wrap", true);
  t->richText = layout::ReadBool(j, "richText", true);
  t->lineSpacing = layout::ReadFloat(j, "lineSpacing", 1);
  t->bestFit = layout::ReadBool(j, "bestFit", false);
  t->minFontSize = layout::ReadFloat(j, "minSize", t->minFontSize);
  t->localize = layout::ReadString(j, "localize");
  // The order must match TextAnchor, because the index is cast straight to the enum.
  static const char* kAnchors[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  const std::string align = layout::ReadString(j, "alignment", "UpperLeft");
  bool known = false;
  for (int i = 0; i < 9; ++i)
    if (align == kAnchors[i]) {
      t->alignment = static_cast<TextAnchor>(i);
      known = true;
    }
  // An unknown name leaves the alignment at its default, UpperLeft.
  if (!known) log::Warning("Text on '" + node.Path() + "': unknown alignment '" + align + "'");
  return t;
}

}  // namespace engine
