// Font files from Debian's font packages: DejaVu Sans (regular and bold) and
// WenQuanYi Micro Hei for Chinese, Japanese and Korean texts.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Fonts {
 public:
  static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // The file for a font name ("regular", "bold", "cjk", or a file path). A missing file
  // logs one clear line naming the package to install and falls back to regular.
  static std::string Resolve(std::string_view name);
  // Whether UTF-8 text holds characters the DejaVu fonts lack (CJK ideographs, kana, hangul).
  static bool NeedsCjk(std::string_view utf8);
};

}  // namespace engine
