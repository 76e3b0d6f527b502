#include "tools/artgen/Layouts.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Backdrops.h"
#include "tools/artgen/Pips.h"
#include "tools/artgen/Themes.h"

namespace artgen {

namespace {

using Json = nlohmann::ordered_json;

// The table's world is measured in table units, the same as layout units of the 720 x 1280
// reference canvas (a card is 96 x 134), so effects placed beside the cards use them too.
constexpr double kWorldPerLayout = 1.0;

bool WriteJson(const std::string& path, const Json& json) {
  std::ofstream out(path, std::ios::binary);
  out << json.dump(2) << "\n";
  return static_cast<bool>(out);
}

// A backdrop view: one picture filling the square holder the table gives it, with a canvas
// group so the table can cross-fade from the previous view.
Json BackgroundView(const BackdropArt& b) {
  Json image = {{"type", "Image"}, {"sprite", "Textures/UI/BG/" + b.name}, {"raycastTarget", false}};
  return Json{
      {"name", b.name},
      {"anchor", "center"},
      {"rect", {{"size", {kBackdropSize / 2, kBackdropSize / 2}}}},
      {"components", Json::array({Json{{"type", "CanvasGroup"}, {"alpha", 1}, {"blocksRaycasts", false}}})},
      {"children", Json::array({Json{{"name", "Picture"}, {"anchor", "stretch"}, {"components", {image}}}})}};
}

// Face-up reveal: the card turns edge-on to full width with a slight overshoot.
Json CardShowClip() {
  return Json{
      {"name", "AM_Card_Show"},
      {"length", 0.22},
      {"loop", false},
      {"tracks", Json::array({Json{{"path", ""},
                                   {"property", "scale"},
                                   {"keys", {{0.0, 0.05, 1.0}, {0.14, 1.06, 1.03}, {0.22, 1.0, 1.0}}}}})}};
}

// Refusal: a short damped wobble around the card's own centre, so it never leaves its place.
Json CardShakeClip() {
  Json keys = Json::array();
  const double angles[] = {0, -7, 6, -5, 3.5, -2, 0};
  for (int i = 0; i < 7; ++i) keys.push_back({i * 0.05, angles[i]});
  return Json{{"name", "AM_Card_Shake"},
              {"length", 0.3},
              {"loop", false},
              {"tracks", Json::array({Json{{"path", ""}, {"property", "rotation"}, {"keys", keys}}})}};
}

Json Sprite(const std::string& name, const std::string& sprite, double sizeLayout, const std::string& color) {
  const double s = sizeLayout * kWorldPerLayout;
  return Json{{"name", name},
              {"components",
               Json::array({Json{
                   {"type", "SpriteRenderer"}, {"sprite", sprite}, {"color", color}, {"size", {s, s}}}})}};
}

// Foundation arrival: a glow, a widening ring, the suit symbol and six sparks flying out,
// 0.8 seconds in all (the foundation hides the effect after that).
Json OnSiteEffect(int suit) {
  static const char* tint[4] = {"#ff8a9a", "#ff7d8f", "#9fb4ff", "#8fe0a8"};
  const std::string suitName = SuitName(suit);
  Json children =
      Json::array({Sprite("Glow", "fx_glow", 200, tint[suit]), Sprite("Ring", "fx_ring", 120, "#ffffff"),
                   Sprite("Pip", "fx_pip_" + suitName, 64, "#ffffff")});
  Json tracks = Json::array({
      Json{{"path", "Glow"}, {"property", "scale"}, {"keys", {{0, 0.4}, {0.25, 1.0}, {0.8, 1.2}}}},
      Json{{"path", "Glow"}, {"property", "alpha"}, {"keys", {{0, 0}, {0.15, 0.9}, {0.8, 0}}}},
      Json{{"path", "Ring"}, {"property", "scale"}, {"keys", {{0, 0.3}, {0.6, 1.6}}}},
      Json{{"path", "Ring"}, {"property", "alpha"}, {"keys", {{0, 1}, {0.6, 0}}}},
      Json{
          {"path", "Pip"}, {"property", "scale"}, {"keys", {{0, 0.2}, {0.2, 1.25}, {0.35, 1.0}, {0.8, 1.1}}}},
      Json{{"path", "Pip"}, {"property", "alpha"}, {"keys", {{0, 0}, {0.1, 1}, {0.55, 1}, {0.8, 0}}}},
  });
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Spark" + std::to_string(i + 1);
    children.push_back(Sprite(name, i % 2 ? "fx_star" : "fx_spark", 28, "#ffffff"));
    const double a = i * 3.14159265358979 / 3 + 0.3, r = 90 * kWorldPerLayout;
    tracks.push_back(Json{{"path", name},
                          {"property", "position"},
                          {"keys", {{0, 0, 0}, {0.6, r * std::cos(a), r * std::sin(a)}}}});
    tracks.push_back(Json{{"path", name}, {"property", "alpha"}, {"keys", {{0, 1}, {0.45, 1}, {0.7, 0}}}});
    tracks.push_back(Json{{"path", name}, {"property", "rotation"}, {"keys", {{0, 0}, {0.7, 180}}}});
  }
  Json clip = {{"name", "OnSite"}, {"length", 0.8}, {"loop", false}, {"tracks", tracks}};
  return Json{{"name", "OnSite_" + suitName},
              {"components",
               Json::array({Json{
                   {"type", "Animation"}, {"clips", Json::array({clip})}, {"playAutomatically", true}}})},
              {"children", children}};
}

}  // namespace

bool WriteArtLayouts(const std::string& assetsDir) {
  const std::string bgDir = assetsDir + "/Prefabs/Bg", animDir = assetsDir + "/Prefabs/Anim";
  if (!MakeDirs(bgDir) || !MakeDirs(animDir)) return false;
  bool ok = true;
  for (const BackdropArt& b : Backdrops())
    ok = WriteJson(bgDir + "/" + b.name + ".json", BackgroundView(b)) && ok;
  ok = WriteJson(animDir + "/AM_Card_Show.json", CardShowClip()) && ok;
  ok = WriteJson(animDir + "/AM_Card_Shake.json", CardShakeClip()) && ok;
  for (int suit = 0; suit < kSuitCount; ++suit)
    ok = WriteJson(animDir + "/OnSite_" + std::string(SuitName(suit)) + ".json", OnSiteEffect(suit)) && ok;
  return ok;
}

}  // namespace artgen
