/*
 * Turns JSON layout descriptions into live node trees. The entry points load or accept a JSON
 * tree, make sure the scene's own component factories are registered, and let a Builder walk the
 * tree recursively, creating nodes, placing them and attaching components through the
 * ComponentRegistry. Once the whole tree stands, a second pass lets components resolve references
 * to other nodes from the root. The small readers in the layout namespace tolerate missing or
 * mistyped values by returning a fallback, so most mistakes in a layout cost one value, component
 * or subtree, not the whole tree.
 */
#include "engine/scene/Layout.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace layout {

// A single number fills both components, so "scale": 2 reads as (2, 2). Array elements past the
// second are ignored, and any other shape silently gives the fallback.
Vec2 ReadVec2(const nlohmann::json& o, const char* key, Vec2 fallback) {
  const auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (it->is_number()) return {it->get<float>(), it->get<float>()};
  if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number())
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return fallback;
}

float ReadFloat(const nlohmann::json& o, const char* key, float fallback) {
  const auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<float>() : fallback;
}

// Numbers count as booleans too: 0 is false, anything else true. Strings such as "false" are not
// interpreted and give the fallback.
bool ReadBool(const nlohmann::json& o, const char* key, bool fallback) {
  const auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return fallback;
}

std::string ReadString(const nlohmann::json& o, const char* key, std::string fallback) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Accepts six digits (RGB) or eight (RGB then alpha), with or without a leading '#'. `out` is
// written only on success.
bool ParseHexColor(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // strtoul alone would not do: it accepts a sign or leading spaces and stops quietly at the first
  // bad character.
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long v = std::strtoul(std::string(text).c_str(), nullptr, 16);
  if (text.size() == 6) {
    out = Color::Hex(static_cast<std::uint32_t>(v));
  } else {
    // The low byte is alpha: "#FF000080" splits into colour 0xFF0000 and alpha 128/255, about 0.5.
    out = Color::Hex(static_cast<std::uint32_t>(v >> 8), (v & 0xff) / 255.f);
  }
  return true;
}

// Array channels are taken as they are, with no scaling from 0-255 and no clamping; a
// three-element array gets alpha 1. One non-numeric channel rejects the whole colour and leaves
// `out` untouched.
bool ParseColor(const nlohmann::json& value, Color& out) {
  if (value.is_string()) return ParseHexColor(value.get<std::string>(), out);
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) return false;
      c[i] = value[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

// An absent key is normal and stays silent; only a value that is present but unreadable is logged.
Color ReadColor(const nlohmann::json& o, const char* key, Color fallback) {
  const auto it = o.find(key);
  if (it == o.end()) return fallback;
  Color c;
  if (!ParseColor(*it, c)) {
    log::Warning(std::string("layout: malformed colour in '") + key + "'");
    return fallback;
  }
  return c;
}

}  // namespace layout

namespace {

// Bounds layouts that include other layouts, so a file that includes itself, directly or through
// others, ends in an error and not in endless recursion.
constexpr int kMaxNesting = 16;
// Deeper node trees are refused below this level: building, linking, drawing and
// destroying a tree all recurse through it, and the shipped layouts are 6 deep.
constexpr int kMaxTreeDepth = 100;

struct AnchorPreset {
  const char* name;
  Vec2 min, max;
};

// On each axis, equal min and max pin the node to one point of its parent, while 0 to 1 stretches
// it along that axis. y points up, so "top" is y = 1. Names are matched exactly, including case.
constexpr AnchorPreset kPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"top", {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},       {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},        {"topLeft", {0, 1}, {0, 1}},
    {"topRight", {1, 1}, {1, 1}},           {"bottomLeft", {0, 0}, {0, 0}},
    {"bottomRight", {1, 0}, {1, 0}},        {"stretch", {0, 0}, {1, 1}},
    {"stretchH", {0, 0.5f}, {1, 0.5f}},     {"stretchV", {0.5f, 0}, {0.5f, 1}},
    {"stretchTop", {0, 1}, {1, 1}},         {"stretchBottom", {0, 0}, {1, 0}},
};

// The static's initializer runs on the first call only, so every instantiation can call this
// without registering the factories twice.
void RegisterSceneComponents() {
  static const bool done = [] {
    ComponentRegistry::Add("Canvas", [](Node& n, const nlohmann::json& j) -> Behaviour* {
      auto* c = n.AddComponent<Canvas>();
      c->sortingOrder = static_cast<int>(layout::ReadFloat(j, "sortingOrder", 0));
      return c;
    });
    ComponentRegistry::Add("CanvasScaler", [](Node& n, const nlohmann::json& j) -> Behaviour* {
      auto* s = n.AddComponent<CanvasScaler>();
      s->referenceResolution = layout::ReadVec2(j, "referenceResolution", s->referenceResolution);
      s->matchWidthOrHeight = layout::ReadFloat(j, "matchWidthOrHeight", 0);
      // Any other scaleMode, or none, keeps the component's default of scaling with the screen;
      // scaleFactor is read only in this branch.
      if (layout::ReadString(j, "scaleMode") == "constantPixelSize") {
        s->scaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        s->scaleFactor = layout::ReadFloat(j, "scaleFactor", 1);
      }
      return s;
    });
    ComponentRegistry::Add("Camera", [](Node& n, const nlohmann::json& j) -> Behaviour* {
      auto* c = n.AddComponent<Camera>();
      c->halfHeight = layout::ReadFloat(j, "halfHeight", 1);
      c->background = layout::ReadColor(j, "background", c->background);
      return c;
    });
    return true;
  }();
  (void)done;
}

class Builder {
 public:
  explicit Builder(std::string source) : source_(std::move(source)) {}

  // Returns null when the node cannot be made; a parent's child loop ignores that and goes on with
  // the siblings. `depth` counts nested layout files, not tree levels. For a nested layout the
  // remaining keys are applied on top of the finished nested root: transform values override its
  // own, components and children are added to those it has.
  Node* Build(const nlohmann::json& j, Node* parent, int depth) {
    if (!j.is_object()) {
      log::Error("layout " + source_ + ": a node must be a JSON object");
      return nullptr;
    }
    Node* node = nullptr;
    if (const auto nested = j.find("layout"); nested != j.end() && nested->is_string()) {
      node = BuildNested(nested->get<std::string>(), parent, depth);
      if (!node) return nullptr;
      if (j.contains("name")) node->SetName(layout::ReadString(j, "name", node->Name()));
    } else {
      node = Node::Create(layout::ReadString(j, "name", "Node"), parent);
    }
    ApplyTransform(*node, j);
    if (const auto comps = j.find("components"); comps != j.end() && comps->is_array())
      for (const auto& c : *comps) AddComponent(*node, c);
    if (const auto children = j.find("children"); children != j.end() && children->is_array())
      BuildChildren(*children, *node, depth);
    // Applied last, when the node's components and children are in place. Without the key the
    // state is left alone, which for a nested layout keeps what its own file set.
    if (j.contains("active")) node->SetActive(layout::ReadBool(j, "active", true));
    return node;
  }

 private:
  // treeDepth_ carries on through nested layouts because the same Builder builds them, so the
  // limit holds for the combined tree. The empty check comes first so that a leaf at the limit
  // logs no error.
  void BuildChildren(const nlohmann::json& children, Node& node, int depth) {
    if (children.empty()) return;
    if (treeDepth_ >= kMaxTreeDepth) {
      log::Error("layout " + source_ + ": children of '" + node.Path() + "' deeper than " +
                 std::to_string(kMaxTreeDepth) + " levels left out");
      return;
    }
    ++treeDepth_;
    for (const auto& c : children) Build(c, &node, depth);
    --treeDepth_;
  }

  Node* BuildNested(const std::string& path, Node* parent, int depth) {
    if (depth >= kMaxNesting) {
      log::Error("layout " + source_ + ": nesting of '" + path + "' deeper than 16 levels refused");
      return nullptr;
    }
    const nlohmann::json tree = Resources::LoadJson(path);
    if (!tree.is_object()) {
      log::Error("layout " + source_ + ": nested layout '" + path + "' missing or malformed");
      return nullptr;
    }
    // Messages logged while the nested tree is built name the nested file; the outer name must be
    // back before its remaining keys are processed.
    const std::string outer = std::exchange(source_, path);
    Node* node = Build(tree, parent, depth + 1);
    source_ = outer;
    return node;
  }

  // Order matters: the preset goes first and each "rect" field falls back to the node's current
  // value. With "anchor": "top" and a rect holding only "size", the anchors stay at (0.5, 1).
  void ApplyTransform(Node& node, const nlohmann::json& j) {
    if (const auto preset = j.find("anchor"); preset != j.end() && preset->is_string()) {
      bool known = false;
      for (const AnchorPreset& p : kPresets)
        if (*preset == p.name) {
          node.SetAnchors(p.min, p.max);
          known = true;
        }
      if (!known) log::Warning("layout " + source_ + ": unknown anchor preset on '" + node.Name() + "'");
    }
    if (const auto rect = j.find("rect"); rect != j.end() && rect->is_object()) {
      node.SetAnchorMin(layout::ReadVec2(*rect, "anchorMin", node.AnchorMin()));
      node.SetAnchorMax(layout::ReadVec2(*rect, "anchorMax", node.AnchorMax()));
      node.SetPivot(layout::ReadVec2(*rect, "pivot", node.Pivot()));
      node.SetAnchoredPosition(layout::ReadVec2(*rect, "pos", node.AnchoredPosition()));
      node.SetSizeDelta(layout::ReadVec2(*rect, "size", node.SizeDelta()));
    }
    // Unlike "scale", a bare number is ignored here. A missing or non-numeric third element gives
    // z = 0.
    if (const auto pos = j.find("position"); pos != j.end() && pos->is_array() && pos->size() >= 2) {
      const Vec2 p = layout::ReadVec2(j, "position", {});
      const float z = pos->size() > 2 && (*pos)[2].is_number() ? (*pos)[2].get<float>() : 0;
      node.SetLocalPosition({p.x, p.y, z});
    }
    if (j.contains("scale")) {
      const Vec2 s = layout::ReadVec2(j, "scale", {1, 1});
      node.SetLocalScale(Vec3{s.x, s.y, 1});
    }
    if (j.contains("rotation")) node.SetLocalRotation(layout::ReadFloat(j, "rotation", 0));
  }

  void AddComponent(Node& node, const nlohmann::json& c) {
    const std::string type = c.is_object() ? layout::ReadString(c, "type") : std::string();
    if (type.empty()) {
      log::Error("layout " + source_ + ": component without a type on '" + node.Path() + "'");
      return;
    }
    const ComponentRegistry::Factory* factory = ComponentRegistry::Find(type);
    if (!factory) {
      log::Error("layout " + source_ + ": unknown component type '" + type + "' on '" + node.Path() + "'");
      return;
    }
    // A factory that throws a standard exception does not abort the layout: the error is logged
    // and building continues with the next component.
    try {
      (*factory)(node, c);
    } catch (const std::exception& e) {
      log::Error("layout " + source_ + ": component '" + type + "' on '" + node.Path() +
                 "' failed: " + e.what());
    }
  }

  std::string source_;
  int treeDepth_ = 0;  // levels of children below the root being built
};

// Visits a node's components before its children. Both loops index and re-read the size on each
// step, so they hold no iterator that would be invalidated if a component adds to these lists
// while linking.
void LinkTree(Node& node, Node& root) {
  for (std::size_t i = 0; i < node.Components().size(); ++i) node.Components()[i]->ResolveLayoutLinks(root);
  for (std::size_t i = 0; i < node.Children().size(); ++i) LinkTree(*node.Children()[i], root);
}

}  // namespace

Node* Layout::Instantiate(std::string_view path, Node* parent) {
  const nlohmann::json tree = Resources::LoadJson(path);
  if (!tree.is_object()) {
    log::Error("layout '" + std::string(path) + "' missing or malformed");
    return nullptr;
  }
  return InstantiateJson(tree, parent, path);
}

Node* Layout::InstantiateJson(const nlohmann::json& tree, Node* parent, std::string_view source) {
  // Must precede the build, which looks component types up by name.
  RegisterSceneComponents();
  SceneManager& sm = SceneManager::Get();
  sm.BeginBatch();
  Node* root = Builder(std::string(source)).Build(tree, parent, 0);
  // Linking waits for the complete tree so that a component can refer to nodes built after it.
  // Nested layouts are linked in this same pass, against the outermost root and not their own.
  if (root) LinkTree(*root, *root);
  // Reached for a null root as well, so each BeginBatch is paired even when the build is refused.
  sm.EndBatch();
  return root;
}

}  // namespace engine
