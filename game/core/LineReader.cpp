/*
 * Walks one owned string with a cursor that both readers share, so ReadToEnd continues where the
 * last ReadLine stopped.
 */
#include "game/core/LineReader.h"

namespace core {

std::optional<std::string> LineReader::ReadLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  const std::size_t end = text_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) {
    std::string line = text_.substr(pos_);
    pos_ = text_.size();
    return line;
  }
  std::string line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  // For "a\r\nb" the cursor goes from 2 to 3, so the pair ends one line, not two.
  if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return line;
}

std::string LineReader::ReadToEnd() {
  std::string rest = pos_ < text_.size() ? text_.substr(pos_) : std::string();
  pos_ = text_.size();
  return rest;
}

}  // namespace core
