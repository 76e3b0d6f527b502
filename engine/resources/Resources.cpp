/*
 * Turns resource paths without extensions into files under the asset root and loads them as text,
 * JSON, textures or sprites. Resolve does the path lookup for the public loaders, and one shared
 * Cache remembers its answers along with textures, atlases and folder listings. Sprites come
 * either from loose pictures or from atlas files, and both kinds take their texture from
 * TextureForFile, so sprites of one page share one texture. Failures are logged and reported as
 * null, nullopt or an empty list. Cached results, including failed lookups, stay until SetRoot or
 * ClearCache.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The order is a priority: with both card.json and card.png present, the path "card" resolves to
// card.json.
constexpr const char* kExtensions[] = {".json", ".csv", ".txt", ".png", ".jpg", ".wav", ".ogg"};

// One instance serves the whole program. Folder listings are keyed without the root, so they are
// valid for one root only.
struct Cache {
  std::string root;
  std::map<std::string, std::shared_ptr<Texture>> textures;  // by file path
  std::map<std::string, std::vector<SpritePtr>> folders;     // by resource folder
  std::map<std::string, std::vector<SpritePtr>> atlases;     // by atlas file path
  // Lookups by root and resource path, found or not: each tries several extensions,
  // one file-system call each, which the browser build's file system makes costly
  // (sprite look-ups try several places). The assets do not change while the game runs.
  std::map<std::string, std::optional<std::string>, std::less<>> resolved;
};

Cache& State() {
  static Cache cache;
  return cache;
}

// Brings a path to the form used in cache keys: "\Textures\Cards\" becomes "Textures/Cards". A
// lone "/" becomes empty, which stands for the root folder itself.
std::string Normalise(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsPicture(const fs::path& p) {
  const std::string ext = Lower(p.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

bool IsText(const fs::path& p) {
  const std::string ext = Lower(p.extension().string());
  return ext == ".json" || ext == ".csv" || ext == ".txt";
}

bool IsAtlas(const fs::path& p) {
  return EndsWith(Lower(p.filename().string()), ".atlas.json");
}

// Every file under `dir`, sorted by path relative to it.
std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing; the walk ends
  // there with what it has found so far.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no specified order, so sorting is what makes listings and sprite order
  // repeatable.
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    return a.lexically_relative(dir) < b.lexically_relative(dir);
  });
  return files;
}

std::optional<std::string> ReadFile(const std::string& file) {
  // Binary mode keeps the bytes as they are on disk. An empty file gives an empty string; nullopt
  // means the file could not be opened.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::shared_ptr<Texture> TextureForFile(const std::string& file) {
  auto& textures = State().textures;
  auto it = textures.find(file);
  if (it != textures.end()) return it->second;
  int w = 0, h = 0;
  if (!ReadPictureSize(file, w, h)) log::Warning("picture size unreadable: " + file);
  auto texture = std::make_shared<Texture>(file, Vec2(static_cast<float>(w), static_cast<float>(h)));
  // Stored even when the size could not be read, so that warning appears once per file until the
  // cache is cleared.
  textures[file] = texture;
  return texture;
}

SpritePtr LooseSprite(const fs::path& file) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = file.stem().string();
  sprite->texture = TextureForFile(file.string());
  const Vec2 size = sprite->texture->PixelSize();
  sprite->rect = {0, 0, size.x, size.y};
  return sprite;
}

// A value of the wrong type counts as missing: the string "12" gives the fallback, not 12.
float Number(const nlohmann::json& j, const char* key, float fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

void Resources::SetRoot(std::string directory) {
  State().root = std::move(directory);
  // Needed because folder listings do not carry the root in their key; without this the old root's
  // sprites would be returned for the new one.
  ClearCache();
}

std::string Resources::Root() {
  // A root given to SetRoot wins over the environment variable, and an empty variable counts as
  // unset. The variable is read on each call while no root is set.
  if (!State().root.empty()) return State().root;
  if (const char* env = std::getenv("SOLITAIRE_ASSETS_DIR"); env && *env) return env;
  return "assets";
}

std::optional<std::string> Resources::Resolve(std::string_view path) {
  const std::string rel = Normalise(path);
  const std::string root = Root();
  // The line break keeps root and path apart: root "a" with "b/c" and root "a/b" with "c" get
  // different keys.
  const std::string key = root + '\n' + rel;
  auto& resolved = State().resolved;
  if (auto found = resolved.find(key); found != resolved.end()) return found->second;
  const fs::path base = fs::path(root) / rel;
  std::error_code ec;
  for (const char* ext : kExtensions) {
    fs::path candidate = base;
    // Appends rather than replaces, so "rules.v2" is tried as "rules.v2.json" and not as
    // "rules.json".
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return resolved[key] = candidate.string();
  }
  // The name as given comes last. This finds folders and paths that already have an extension, but
  // a file "Cards.json" wins over a folder "Cards".
  if (fs::exists(base, ec)) return resolved[key] = base.string();
  // Misses are stored too, so a file added later is not seen until the cache is cleared.
  return resolved[key] = std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  const auto file = Resolve(path);
  std::error_code ec;
  // Resolve also accepts folders, so its success alone does not mean there is a file to read.
  if (!file || !fs::is_regular_file(*file, ec)) {
    log::Error("text resource not found: " + std::string(path));
    return std::nullopt;
  }
  const fs::path p(*file);
  if (IsPicture(p) || Lower(p.extension().string()) == ".wav" || Lower(p.extension().string()) == ".ogg") {
    log::Error("resource is not text: " + std::string(path));
    return std::nullopt;
  }
  auto text = ReadFile(*file);
  if (!text) log::Error("text resource unreadable: " + *file);
  return text;
}

namespace {

// Parses a text resource as JSON of either kind (plain or order-keeping); null, with a
// log line, when it is missing or malformed.
template <class Json>
Json ParseJsonResource(std::string_view path, const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // With exceptions off, the parser marks bad input as discarded instead of throwing. A file
  // holding just the word null gives the same result as a failure, only without a log line.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    log::Error("malformed JSON in resource " + std::string(path));
    return nullptr;
  }
  return j;
}

}  // namespace

nlohmann::json Resources::LoadJson(std::string_view path) {
  return ParseJsonResource<nlohmann::json>(path, LoadText(path));
}

nlohmann::ordered_json Resources::LoadOrderedJson(std::string_view path) {
  return ParseJsonResource<nlohmann::ordered_json>(path, LoadText(path));
}

std::vector<std::string> Resources::ListFolder(std::string_view folder) {
  std::vector<std::string> out;
  const auto dir = Resolve(folder);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    log::Warning("resource folder not found: " + std::string(folder));
    return out;
  }
  const std::string prefix = Normalise(folder);
  for (const fs::path& file : FilesUnder(*dir)) {
    fs::path rel = file.lexically_relative(*dir);
    rel.replace_extension();
    // The names can be passed back to the loaders: Data/levels/one.json under folder "Data" is
    // listed as "Data/levels/one". Only the last extension goes, so cards.atlas.json ends as
    // "cards.atlas". Two files that differ only in extension give the same name twice.
    out.push_back((prefix.empty() ? "" : prefix + "/") + rel.generic_string());
  }
  return out;
}

std::vector<TextResource> Resources::LoadAllText(std::string_view folder) {
  std::vector<TextResource> out;
  const auto dir = Resolve(folder);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    log::Warning("resource folder not found: " + std::string(folder));
    return out;
  }
  const std::string prefix = Normalise(folder);
  for (const fs::path& file : FilesUnder(*dir)) {
    if (!IsText(file)) continue;
    fs::path rel = file.lexically_relative(*dir);
    rel.replace_extension();
    // A file that cannot be opened is left out without failing the rest of the folder.
    if (auto text = ReadFile(file.string()))
      out.push_back({(prefix.empty() ? "" : prefix + "/") + rel.generic_string(), std::move(*text)});
  }
  return out;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
  const auto file = Resolve(path);
  if (!file || !IsPicture(*file)) {
    log::Error("texture not found: " + std::string(path));
    return nullptr;
  }
  return TextureForFile(*file);
}

std::vector<SpritePtr> Resources::LoadAtlasFile(const std::string& atlasFile) {
  auto& cache = State().atlases;
  if (auto it = cache.find(atlasFile); it != cache.end()) return it->second;
  std::vector<SpritePtr> sprites;
  const auto text = ReadFile(atlasFile);
  const nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object() || !j.contains("image") || !j["image"].is_string()) {
    log::Error("malformed atlas (needs an object with \"image\"): " + atlasFile);
    // The empty result is cached as well, so a malformed atlas is parsed and logged once.
    cache[atlasFile] = sprites;
    return sprites;
  }
  // The image name is relative to the atlas file's own folder, not to the asset root.
  const fs::path page = fs::path(atlasFile).parent_path() / j["image"].get<std::string>();
  auto texture = TextureForFile(page.string());
  // Defaults to 1 and stays positive: 0 or a negative number in the file becomes 0.001.
  const float ppu = std::max(0.001f, Number(j, "pixelsPerUnit", 1));
  const auto list = j.find("sprites");
  if (list != j.end() && list->is_array()) {
    for (const auto& s : *list) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        log::Warning("atlas " + atlasFile + ": sprite without a name skipped");
        continue;
      }
      auto sprite = std::make_shared<Sprite>();
      sprite->name = s["name"].get<std::string>();
      sprite->texture = texture;
      sprite->rect = {Number(s, "x", 0), Number(s, "y", 0), Number(s, "w", 0), Number(s, "h", 0)};
      sprite->pixelsPerUnit = ppu;
      // A border needs exactly four entries, and an entry that is not a number becomes 0. A pivot
      // is taken only when both entries are numbers; otherwise the Sprite's own default stays.
      if (const auto b = s.find("border"); b != s.end() && b->is_array() && b->size() == 4)
        for (int i = 0; i < 4; ++i) sprite->border[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0;
      if (const auto p = s.find("pivot");
          p != s.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
        sprite->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
      sprites.push_back(std::move(sprite));
    }
  }
  cache[atlasFile] = sprites;
  return sprites;
}

std::vector<SpritePtr> Resources::LoadAllSprites(std::string_view folder) {
  const std::string key = Normalise(folder);
  auto& cache = State().folders;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<SpritePtr> sprites;
  const auto dir = Resolve(folder);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    log::Warning("sprite folder not found: " + std::string(folder));
    return sprites;
  }
  const std::vector<fs::path> files = FilesUnder(*dir);
  // The first pass collects the pictures that atlases use as pages, so the second does not list a
  // whole page as a loose sprite as well. It has to finish first because a page may sort before
  // its atlas.
  std::vector<std::string> pages;
  for (const fs::path& f : files) {
    if (!IsAtlas(f)) continue;
    const auto text = ReadFile(f.string());
    const nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // Both sides of the later comparison are canonical paths; otherwise "atlases/../page.png"
    // would not match "page.png".
    if (j.is_object() && j.contains("image") && j["image"].is_string())
      pages.push_back(fs::weakly_canonical(f.parent_path() / j["image"].get<std::string>(), ec).string());
  }
  for (const fs::path& f : files) {
    if (IsAtlas(f)) {
      for (auto& s : LoadAtlasFile(f.string())) sprites.push_back(s);
    } else if (IsPicture(f) &&
               std::find(pages.begin(), pages.end(), fs::weakly_canonical(f, ec).string()) == pages.end()) {
      sprites.push_back(LooseSprite(f));
    }
  }
  cache[key] = sprites;
  return sprites;
}

SpritePtr Resources::FindIn(const std::vector<SpritePtr>& sprites, std::string_view name) {
  SpritePtr found;
  for (const SpritePtr& s : sprites) {
    if (s->name != name) continue;
    // Null therefore means either no match or several, and the callers' log lines cover both.
    if (found) return nullptr;  // twice: ambiguous
    found = s;
  }
  return found;
}

SpritePtr Resources::LoadSprite(std::string_view path) {
  const std::string rel = Normalise(path);
  // Each call builds a new Sprite for a loose picture; what is shared through the cache is its
  // texture.
  if (const auto file = Resolve(rel); file && IsPicture(*file)) {
    // A loose picture; share the folder listing's sprite when there is one.
    return LooseSprite(*file);
  }
  const std::size_t slash = rel.rfind('/');
  if (slash == std::string::npos) return FindSprite(rel);
  // "Textures/Cards/ace" is looked up as sprite "ace" among all sprites below "Textures/Cards",
  // which covers atlas sprites that have no file of their own.
  const std::string folder = rel.substr(0, slash), name = rel.substr(slash + 1);
  SpritePtr s = FindIn(LoadAllSprites(folder), name);
  if (!s) log::Error("sprite not found (or not unique): " + rel);
  return s;
}

SpritePtr Resources::FindSprite(std::string_view name) {
  // The two functions call each other but cannot loop: LoadSprite comes back here only with a
  // normalised name that has no slash.
  if (name.find('/') != std::string_view::npos) return LoadSprite(name);
  // Searches the whole Textures tree, so a bare name must be unique across all its subfolders.
  const std::vector<SpritePtr> all = LoadAllSprites("Textures");
  SpritePtr s = FindIn(all, name);
  if (!s) log::Error("sprite not found (or not unique) under Textures: " + std::string(name));
  return s;
}

void Resources::ClearCache() {
  // Only the cache's references go: sprites and textures held elsewhere live on, and a later load
  // creates new objects beside them. The root is kept.
  Cache& c = State();
  c.textures.clear();
  c.folders.clear();
  c.atlases.clear();
  c.resolved.clear();
}

}  // namespace engine
