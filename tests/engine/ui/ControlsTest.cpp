/*
 * Drives buttons, toggles, scroll views, images and text through a TestHost and checks what a
 * player would trigger or see. A test builds nodes under the host's canvas, adds components, then
 * feeds in taps, drags or frames. Listeners record into local variables, while the renderer's
 * recorded draws give sizes, rows and colours; those draws are read after host.Frame(), which
 * produces them. Expected positions rest on a canvas at scale 1 whose middle is at x = 360. The
 * rich text parser is tested on its own, without a host.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  // A null parent means the host's canvas. The added Image is also what the button test reads the
  // state tint from; the label tests create their nodes directly, which leaves only the Text
  // component on them.
  Node* Box(const char* name, Vec2 size, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent ? parent : host.Canvas());
    n->SetSizeDelta(size);
    n->AddComponent<Image>();
    return n;
  }
  TestHost host;
};

TEST_F(ControlsTest, ButtonClicksOnlyWhenInteractable) {
  Node* n = Box("ok", {200, 80});
  auto* button = n->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(host.TapNode(n));
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  host.TapNode(n);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(n->GetComponent<Image>()->stateTint, button->disabledColor);
  // The button is made interactable again first, so only the CanvasGroup on its parent can stop
  // the last tap: a group that is not interactable overrides the button's own setting.
  button->SetInteractable(true);
  host.Canvas()->AddComponent<CanvasGroup>()->interactable = false;
  host.TapNode(n);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ButtonShowsItsPressedLookWhileHeld) {
  Node* n = Box("ok", {200, 80});
  auto* button = n->AddComponent<Button>();
  // With the Scale transition the pressed look can be read off the node itself. A frame runs after
  // each pointer event, before the scale is compared.
  button->transition = Selectable::Transition::Scale;
  host.PointerDown(host.ScreenOf(n));
  host.Frame();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_FLOAT_EQ(n->LocalScale().x, 0.95f);
  host.PointerUp(host.ScreenOf(n));
  host.Frame();
  EXPECT_FLOAT_EQ(n->LocalScale().x, 1);
}

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneOn) {
  auto* group = host.Canvas()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    Node* n = Box(("t" + std::to_string(i)).c_str(), {100, 100});
    // Centres at x = -200, 0 and 200 with boxes 100 wide leave gaps of 100, so a tap lands on one
    // toggle only.
    n->SetAnchoredPosition({-200.f + 200.f * i, 0});
    auto* t = n->AddComponent<Toggle>();
    t->SetGroup(group);
    // The index is captured by value because i changes with the loop, while the list is shared by
    // reference. Toggle 2 turning on is recorded as "2+".
    t->onValueChanged.AddListener(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  host.TapNode(toggles[2]->node());
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  host.TapNode(toggles[2]->node());  // the only one on stays on
  EXPECT_TRUE(toggles[2]->isOn());
  // The order matters: the old toggle reports off before the new one reports on. The second tap on
  // toggle 2 adds no entry, since its value did not change.
  EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+"}));
  group->allowSwitchOff = true;
  host.TapNode(toggles[2]->node());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ScrollViewDragsContentInsideItsViewportAndClips) {
  Node* view = Box("view", {300, 400});
  auto* scroll = view->AddComponent<ScrollView>();
  Node* content = Node::Create("content", view);
  // The anchors span the viewport's top edge and the pivot is the content's top, so the width
  // follows the view and the anchored y equals the distance scrolled: 0 at the top, 1000 - 400 =
  // 600 at the end.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 1000});  // 1000 tall, top-aligned
  scroll->content = content;
  // Without inertia the content rests where the drag leaves it, so the positions below can be
  // compared closely.
  scroll->inertia = false;
  Node* item = Box("item", {300, 100}, content);
  item->SetAnchors({0.5f, 1}, {0.5f, 1});
  item->SetAnchoredPosition({0, -900});  // far below the viewport: clipped
  int clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // Only the first 400 units of the content show at this point, so a ray at the item must find
  // neither the item nor the view's own image.
  EXPECT_EQ(InputSystem::Raycast(host.ScreenOf(item)), nullptr);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);

  host.Drag({360, 700}, {360, 500}, 4);  // drag up by 200 px = 200 units at scale 1
  EXPECT_NEAR(content->AnchoredPosition().y, 200, 1e-3);
  // From 200 this drag of 800 would reach 1000, but the range ends at 600. The normalized position
  // runs the other way: 1 is the top and 0 the end.
  host.Drag({360, 800}, {360, 0}, 4);  // far past the end: clamped
  EXPECT_NEAR(content->AnchoredPosition().y, 600, 1e-3);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4);
  // Scrolled by 600, the viewport shows content from 600 to 1000 below its top, which takes in the
  // item at 900.
  EXPECT_TRUE(host.TapNode(item));  // now inside the viewport
  EXPECT_EQ(clicks, 1);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->AnchoredPosition().y, 0, 1e-3);
}

TEST(RichTextTest, ColourTagsSplitRuns) {
  const Color white = Color::White();
  struct Case {
    const char* text;
    std::vector<std::string> runs;
  };
  // A closing tag returns to the enclosing colour, so the nested case gives g, b, g. Bold tags
  // vanish without starting a new run, while unknown or malformed tags stay as literal text. An
  // unclosed colour lasts to the end of the string.
  const Case cases[] = {
      {"plain", {"plain"}},
      {"a<color=#ff0000>red</color>b", {"a", "red", "b"}},
      {"<color=#00ff00>g<color=#0000ff>b</color>g</color>", {"g", "b", "g"}},
      {"<b>bold</b> <unknown>", {"bold <unknown>"}},
      {"broken <color=#zz>", {"broken <color=#zz>"}},
      {"unclosed <color=#ff0000>red", {"unclosed ", "red"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& r : Text::ParseRichText(c.text, white, true)) got.push_back(r.text);
    EXPECT_EQ(got, c.runs) << c.text;
  }
  // Eight digits carry alpha in the last two: 0x80 is 128, so the alpha is 128 / 255.
  const auto runs = Text::ParseRichText("a<color=#ff000080>r</color>", white, true);
  EXPECT_EQ(runs[1].color, Color::Hex(0xff0000, 128 / 255.f));
  // With the last argument false, tags are not parsed and the whole string comes back as one run.
  EXPECT_EQ(Text::ParseRichText("<color=#ff0000>x</color>", white, false)[0].text,
            "<color=#ff0000>x</color>");
}

TEST_F(ControlsTest, TextWrapsInsideItsRectangleAndDrawsColouredRuns) {
  Node* n = Node::Create("label", host.Canvas());
  n->SetSizeDelta({100, 200});
  auto* text = n->AddComponent<Text>();
  text->fontSize = 20;  // 11 px per character in the recording renderer
  // At 11 px a character "one two" takes 77 px, and adding " three" would make 143. "three four"
  // would take 110, also over 100, so each of the two gets its own row.
  text->SetText("one two <color=#ff0000>three</color> four");
  host.Frame();
  std::vector<float> rows;
  Color threeColour;
  for (const auto& d : host.Renderer().Draws()) {
    if (d.text.empty()) continue;
    // A new row is counted when the top edge differs from that of the previous text draw, so
    // pieces sharing a line count once.
    if (rows.empty() || rows.back() != d.target.p[0].y) rows.push_back(d.target.p[0].y);
    if (d.text == "three") threeColour = d.tint;
  }
  EXPECT_EQ(host.Renderer().DrawnTexts(), (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(rows.size(), 3u);  // "one two" | "three" | "four" in 100 px
  EXPECT_EQ(threeColour, Color::Hex(0xff0000));
}

// A long label shrinks to its box, never below its minimum; a short one keeps its size.
TEST_F(ControlsTest, BestFitTextShrinksOnlyWhatOverflows) {
  Node* n = Node::Create("label", host.Canvas());
  n->SetSizeDelta({66, 30});
  auto* text = n->AddComponent<Text>();
  text->fontSize = 20;  // 11 px per character in the recording renderer
  text->wrap = false;
  text->bestFit = true;
  text->minFontSize = 4;
  // Measures the first text draw of the latest frame. It gives 0 when no text was drawn, which the
  // lower bounds in the checks turn into a failure.
  auto drawnWidth = [&] {
    for (const auto& d : host.Renderer().Draws())
      if (!d.text.empty()) return d.target.p[1].x - d.target.p[0].x;
    return 0.f;
  };
  text->SetText("Hint");
  host.Frame();
  EXPECT_NEAR(drawnWidth(), 44, 1);
  text->SetText("Magic Wand");  // 110 px at 20
  host.Frame();
  // Ten characters fill 66 px at size 12, since 20 * 66 / 110 = 12. The lower bound of 50 fails a
  // fit that drops far below that, for example straight to the minimum of 4.
  EXPECT_LE(drawnWidth(), 66);
  EXPECT_GE(drawnWidth(), 50) << "shrunk just enough";
  // Too long for one line even at the smallest size: a second line, broken between words,
  // where the box is tall enough for it; else smaller than the smallest size.
  auto drawnPieces = [&] {
    std::vector<std::string> out;
    for (const auto& d : host.Renderer().Draws())
      if (!d.text.empty()) out.push_back(d.text);
    return out;
  };
  text->minFontSize = 12;
  // At size 12 a character takes 6.6 px, so all 16 need about 106 px, but "Baguette" alone needs
  // only 53 and fits the width of 66.
  text->SetText("Baguette magique");
  host.Frame();
  EXPECT_EQ(drawnPieces(), (std::vector<std::string>{"Baguette", "magique"}));
  // Two lines of size 12 need at least 24 units and the box now has 16. One line of 16 characters
  // fits 66 px only at about size 7.5, below the minimum of 12.
  n->SetSizeDelta({66, 16});
  text->SetText("Bacchetta magica");
  host.Frame();
  ASSERT_EQ(drawnPieces().size(), 1u) << "no room for two lines";
  EXPECT_LE(drawnWidth(), 66) << "below the smallest size rather than out of the box";
}

TEST_F(ControlsTest, SlicedImageWhoseBordersMeetStillFillsItsMiddle) {
  auto pill = std::make_shared<Sprite>();
  pill->name = "pill";
  pill->texture = std::make_shared<Texture>("pill.png", Vec2{48, 36});
  pill->rect = {0, 0, 48, 36};
  pill->pixelsPerUnit = 1;
  // The top and bottom borders use up the whole height, 18 + 18 = 36, so the middle row has no
  // source pixels of its own and must still be drawn.
  for (float& b : pill->border) b = 18;  // no middle row or column in the picture
  Node* n = Node::Create("bar", host.Canvas());
  n->SetSizeDelta({200, 60});
  auto* img = n->AddComponent<Image>();
  img->SetSprite(pill);
  img->type = Image::Type::Sliced;
  host.Frame();
  // Sums the signed areas of the pieces; the absolute value later makes the check independent of
  // which way y runs. If the borders keep 18 units, a missing middle row would lose 200 * (60 -
  // 36) = 4800, far over the tolerance of 200.
  float covered = 0;
  for (const auto& d : host.Renderer().Draws())
    covered += (d.target.p[1].x - d.target.p[0].x) * (d.target.p[2].y - d.target.p[0].y);
  EXPECT_EQ(host.Renderer().Draws().size(), 9u);
  EXPECT_NEAR(std::fabs(covered), 200 * 60, 200) << "no gap across the middle";
}

TEST_F(ControlsTest, SlicedAndFilledImages) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "panel";
  sprite->texture = std::make_shared<Texture>("panel.png", Vec2{96, 96});
  sprite->rect = {0, 0, 96, 96};
  for (float& b : sprite->border) b = 24;
  Node* n = Node::Create("panel", host.Canvas());
  n->SetSizeDelta({300, 200});
  auto* img = n->AddComponent<Image>();
  img->SetSprite(sprite);
  img->type = Image::Type::Sliced;
  host.Frame();
  EXPECT_EQ(host.Renderer().Draws().size(), 9u);
  // The same sprite still has its borders, but a filled image ignores the nine pieces and draws a
  // single quad.
  img->type = Image::Type::Filled;
  img->SetFillAmount(0.25f);
  host.Frame();
  ASSERT_EQ(host.Renderer().Draws().size(), 1u);
  const Quad& q = host.Renderer().Draws()[0].target;
  // A quarter of 300 is 75, and the fill starts at the left edge, 150 left of the canvas middle.
  EXPECT_NEAR(q.p[1].x - q.p[0].x, 75, 1e-3);
  EXPECT_NEAR(q.p[0].x, 360 - 150, 1e-3);
}

}  // namespace
}  // namespace engine
