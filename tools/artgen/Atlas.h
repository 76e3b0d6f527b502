// Collects named sprite pictures and writes them as one atlas page (PNG) with its JSON
// description in the project's atlas format (see docs/atlas-format.md).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/artgen/Paint.h"

namespace artgen {

struct SpriteOptions {
  std::optional<std::array<int, 4>> border;  // nine-slice insets: left, top, right, bottom
  std::optional<std::array<double, 2>> pivot;
};

class Atlas {
 public:
  Atlas(std::string name, int pageWidth) : name_(std::move(name)), pageWidth_(pageWidth) {}

  void Add(const std::string& sprite, Surface picture, SpriteOptions options = {});
  // A second name for the same rectangle (costs no pixels).
  void Alias(const std::string& sprite, const std::string& existing);

  // Packs the pictures and writes `<dir>/<name>.png` and `<dir>/<name>.atlas.json`.
  bool Write(const std::string& dir) const;

  const std::string& name() const { return name_; }

 private:
  struct Entry {
    std::string name;
    Surface picture;
    std::string aliasOf;
    SpriteOptions options;
  };
  std::string name_;
  int pageWidth_;
  std::vector<Entry> entries_;
};

bool MakeDirs(const std::string& dir);

}  // namespace artgen
