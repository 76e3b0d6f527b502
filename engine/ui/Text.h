// Text in a rectangle: font, size (layout units), colour, alignment, word wrapping and
// <color=#rrggbb>...</color> rich-text tags. `localize` holds a localisation key for
// the game to fill `text` from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string font = "regular";
  float fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1;
  // Shrinks the font (never below minFontSize) until the text fits its rectangle:
  // one line when not wrapping, the rectangle's height when wrapping. For labels whose
  // translations run longer than the English.
  bool bestFit = false;
  float minFontSize = 10;
  std::string localize;

  Text() { raycastTarget = false; }
  const std::string& text() const { return text_; }
  void SetText(std::string text);

  struct Run {
    std::string text;
    Color color;
  };
  // Splits rich text into coloured runs (base colour outside tags). Unknown or broken
  // tags stay as literal text; <b> and <i> are dropped.
  static std::vector<Run> ParseRichText(std::string_view text, Color base, bool rich);

  // The room the text takes when drawn into a box of `box` pixels at `scale` pixels per
  // layout unit, best fit applied: the widest line and the height of all lines. What a
  // check that every label fits its box compares.
  Vec2 MeasureIn(Renderer& r, Vec2 box, float scale = 1);

  void Draw(DrawContext& ctx) override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 private:
  struct Piece {
    std::string text;
    Color color;
    float width = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0;
  };
  void Layout(Renderer& r, FontId fontId, float maxWidth);
  bool Fits(float width, float height) const;
  // Whether the text is laid out in lines of the box's width: asked for, or chosen by
  // best fit for a label too long for one line.
  bool Wraps() const { return wrap || fitWraps_; }
  bool FitsAt(Renderer& r, const std::string& fontFile, int pixelSize, float width, float height);
  // The largest size from `pixelSize` down to `minPixels` at which the text fits.
  int ShrinkToFit(Renderer& r, const std::string& fontFile, int pixelSize, int minPixels, float width,
                  float height);
  // The pixel size bestFit settles on for this text in this box (cached).
  int FittedPixelSize(Renderer& r, const std::string& fontFile, int pixelSize, int minPixels, float width,
                      float height);

  std::string text_;
  // Cached layout, rebuilt when any input changes.
  std::vector<Line> lines_;
  float lineHeight_ = 0;
  std::string laidText_;
  FontId laidFont_ = 0;
  float laidWidth_ = -1;
  Color laidColor_;
  Renderer* laidRenderer_ = nullptr;
  // bestFit cache: the inputs of the last fit and its answer.
  std::string fitText_;
  int fitBase_ = -1, fitPixels_ = -1;
  float fitWidth_ = -1, fitHeight_ = -1;
  std::uint64_t fitSerial_ = 0;
  bool fitWraps_ = false;
  bool brokeWord_ = false;  // the last layout cut a word between characters
};

}  // namespace engine
