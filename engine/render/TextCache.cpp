/*
 * Keeps a list of lines in order of last use, and a hash index from key to list position. Find and
 * Insert move a line to the front and stamp it with the current frame; BeginFrame advances that
 * frame and evicts from the back. Removal goes through Erase, which keeps list, index and textures
 * in step.
 */
#include "engine/render/TextCache.h"

#include <cstring>
#include <utility>

namespace engine {

TextCache::TextCache(std::size_t capacity, std::uint64_t maxIdleFrames, FreeTexture freeTexture)
    : capacity_(capacity), maxIdleFrames_(maxIdleFrames), freeTexture_(std::move(freeTexture)) {}

TextCache::~TextCache() {
  Clear();
}

// The font's bytes have a fixed length, so different font and text pairs cannot share a key.
std::string TextCache::MakeKey(FontId font, std::string_view text) {
  std::string key(sizeof(font) + text.size(), '\0');
  std::memcpy(key.data(), &font, sizeof(font));
  std::memcpy(key.data() + sizeof(font), text.data(), text.size());
  return key;
}

const TextCache::Line* TextCache::Find(FontId font, std::string_view text) {
  auto found = index_.find(MakeKey(font, text));
  if (found == index_.end()) return nullptr;
  auto it = found->second;
  it->lastUsedFrame = frame_;
  // Splicing moves the node without invalidating the iterator stored in index_.
  entries_.splice(entries_.begin(), entries_, it);
  return &it->line;
}

void TextCache::Insert(FontId font, std::string_view text, Line line) {
  std::string key = MakeKey(font, text);
  if (auto found = index_.find(key); found != index_.end()) Erase(found->second);
  entries_.push_front(Entry{key, font, line, frame_});
  index_.emplace(std::move(key), entries_.begin());
  TrimToCapacity();
}

void TextCache::BeginFrame() {
  ++frame_;
  // The list is ordered by last use, so the idle lines are all at the back.
  while (!entries_.empty() && frame_ - entries_.back().lastUsedFrame > maxIdleFrames_) {
    Erase(std::prev(entries_.end()));
  }
  TrimToCapacity();
}

void TextCache::TrimToCapacity() {
  while (entries_.size() > capacity_ && entries_.back().lastUsedFrame < frame_) {
    Erase(std::prev(entries_.end()));
  }
}

void TextCache::RemoveFont(FontId font) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (it->font == font) Erase(it);
    it = next;
  }
}

void TextCache::Clear() {
  while (!entries_.empty()) Erase(entries_.begin());
}

void TextCache::Erase(List::iterator it) {
  if (freeTexture_ && it->line.texture != 0) freeTexture_(it->line.texture);
  // The key lives inside the list entry, so the index must be erased first.
  index_.erase(it->key);
  entries_.erase(it);
}

}  // namespace engine
