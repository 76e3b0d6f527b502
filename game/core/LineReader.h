// Reads a text line by line; lines end in LF, CR or CR LF, which are stripped. A final
// line without an ending counts; an ending at the very end adds no empty line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

class LineReader {
 public:
  explicit LineReader(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> ReadLine();
  // The rest of the text, from the current line on.
  std::string ReadToEnd();

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace core
