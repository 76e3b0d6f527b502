/*
 * Gathers pictures under sprite names, then packs them onto one page and describes the page in
 * JSON. Adding a picture or an alias only queues an entry; names are resolved and positions chosen
 * when the page is written, so an alias may be queued before its picture. Placement is keyed by
 * name, which is why picture names need to be unique within an atlas.
 */
#include "tools/artgen/Atlas.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace artgen {

namespace {

constexpr int kPadding = 4;  // transparent gap so filtering never bleeds between sprites

struct Placed {
  int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace

bool MakeDirs(const std::string& dir) {
  // The error_code overload reports failure without throwing. A directory that already exists
  // leaves ec clear, so the result comes from ec and not from the call's return value.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
  return !ec;
}

void Atlas::Add(const std::string& sprite, Surface picture, SpriteOptions options) {
  entries_.push_back({sprite, std::move(picture), "", options});
}

void Atlas::Alias(const std::string& sprite, const std::string& existing) {
  entries_.push_back({sprite, nullptr, existing, {}});
}

bool Atlas::Write(const std::string& dir) const {
  // Shelf packing, tallest pictures first; ties broken by name so the page is reproducible.
  std::vector<size_t> order;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].picture) order.push_back(i);
  // With the tallest first, the first picture on a shelf sets its height and later ones waste
  // little space below them.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int ha = Height(entries_[a].picture), hb = Height(entries_[b].picture);
    if (ha != hb) return ha > hb;
    return entries_[a].name < entries_[b].name;
  });

  std::map<std::string, Placed> placed;
  int x = kPadding, y = kPadding, shelf = 0;
  for (size_t i : order) {
    const Entry& e = entries_[i];
    const int w = Width(e.picture), h = Height(e.picture);
    // On a 1024 page, pictures 256 wide start at 4, 264 and 524; a fourth at 784 would need 1044,
    // so it opens a new shelf.
    if (x + w + kPadding > pageWidth_) {
      x = kPadding;
      y += shelf + kPadding;
      shelf = 0;
    }
    placed[e.name] = {x, y, w, h};
    x += w + kPadding;
    shelf = std::max(shelf, h);
  }
  // Rounds up to a multiple of 4: 4 + 97 + 4 = 105 becomes 108, while 104 stays 104.
  const int pageHeight = (y + shelf + kPadding + 3) / 4 * 4;

  Surface page = NewSurface(pageWidth_, pageHeight);
  {
    Pen pen(page);
    for (size_t i : order) {
      const Placed& p = placed[entries_[i].name];
      cairo_set_source_surface(pen, entries_[i].picture.get(), p.x, p.y);
      cairo_paint(pen);
    }
  }

  nlohmann::ordered_json json;
  json["image"] = name_ + ".png";
  json["pixelsPerUnit"] = 2;
  nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
  for (const Entry& e : entries_) {
    auto it = placed.find(e.aliasOf.empty() ? e.name : e.aliasOf);
    // Only pictures have a place, so an alias of another alias fails here too, before any file is
    // written.
    if (it == placed.end()) {
      std::fprintf(stderr, "artgen: alias %s names no sprite %s\n", e.name.c_str(), e.aliasOf.c_str());
      return false;
    }
    // An alias takes its border and pivot from the picture it names, since its own options are
    // empty.
    const Entry* source = &e;
    if (!e.aliasOf.empty())
      for (const Entry& other : entries_)
        if (other.name == e.aliasOf) source = &other;
    nlohmann::ordered_json s;
    s["name"] = e.name;
    s["x"] = it->second.x;
    s["y"] = it->second.y;
    s["w"] = it->second.w;
    s["h"] = it->second.h;
    if (source->options.border) s["border"] = *source->options.border;
    if (source->options.pivot) s["pivot"] = *source->options.pivot;
    sprites.push_back(s);
  }
  json["sprites"] = sprites;

  if (!MakeDirs(dir)) return false;
  if (!WritePng(page, dir + "/" + name_ + ".png")) {
    std::fprintf(stderr, "artgen: cannot write %s/%s.png\n", dir.c_str(), name_.c_str());
    return false;
  }
  std::ofstream out(dir + "/" + name_ + ".atlas.json");
  out << json.dump(1, '\t') << "\n";
  return static_cast<bool>(out);
}

}  // namespace artgen
