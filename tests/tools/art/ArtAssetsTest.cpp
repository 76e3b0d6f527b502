// Checks the generated art, layouts and sounds the way the game will look them up: by the
// theme table's sprite families filled into the card and picker name patterns, by the
// card-back probe, and by fixed resource names. Atlas files are read directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Verifies the shipped assets on disk without starting the engine. Directories are scanned into an
// index that maps each sprite name to the number of sprites carrying it, and CSV tables supply the
// names that must be found there. Most name checks demand a count of exactly one, since zero means
// missing and two means an ambiguous lookup. The card index, interface index and theme rows are
// loaded once and shared read-only by the ArtAssets tests. Sounds are checked separately by
// parsing their WAV chunks. All paths hang off this root, which the build supplies as a macro.
const fs::path kAssets = SOLITAIRE_ASSETS_DIR;

// Reads the file unchanged, which the WAV parser relies on. A file that cannot be opened yields an
// empty string and no exception, so callers notice it as unparsable JSON or as a WAV that is too
// short.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // A missing file or one shorter than 24 bytes fails the read and also ends here.
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores its numbers with the high byte first: the bytes 0, 0, 0, 64 give 64. Width sits at
  // offset 16 and height at 20.
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

struct SpriteIndex {
  std::map<std::string, int> count;   // sprite name -> how many sprites carry it
  std::vector<std::string> problems;  // malformed atlases, rectangles outside their page
  // Uses find and not operator[], so asking for an unknown name adds no zero entry to the map that
  // the uniqueness test walks.
  int Count(const std::string& name) const {
    auto it = count.find(name);
    return it == count.end() ? 0 : it->second;
  }
};

// Every atlas under `dir` and every loose picture that is not an atlas page.
SpriteIndex IndexSprites(const fs::path& dir) {
  SpriteIndex index;
  std::vector<fs::path> pictures, pages;
  // The directory iterator would throw on a missing directory; an empty index lets the tests that
  // look names up fail with a message for each name.
  if (!fs::exists(dir)) return index;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    const std::string suffix = ".atlas.json";
    // The whole suffix is compared because path::extension() would give only ".json", which other
    // files share.
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      // The false argument makes a syntax error return a discarded value and not throw, so one bad
      // atlas is recorded and the scan goes on.
      const nlohmann::json atlas = nlohmann::json::parse(ReadText(e.path()), nullptr, false);
      if (atlas.is_discarded() || !atlas.contains("sprites") || !atlas.contains("image")) {
        index.problems.push_back(e.path().string() + ": not an atlas");
        continue;
      }
      // This path is later compared with the paths the directory walk gives, element by element.
      // The image entry must therefore be a plain name such as one.png; "./one.png" would not
      // match, and the page would be counted as a loose picture.
      const fs::path page = e.path().parent_path() / atlas["image"].get<std::string>();
      pages.push_back(page);
      // A page that is missing or no PNG has size 0 x 0, so each of its sprites is then reported
      // as lying outside it.
      const auto [pw, ph] = PngSize(page);
      if (atlas.value("pixelsPerUnit", 1) != 2)
        index.problems.push_back(e.path().string() + ": pixelsPerUnit");
      for (const auto& s : atlas["sprites"]) {
        const std::string sprite = s.value("name", "");
        // Counted before its rectangle is checked, so a malformed sprite still shows up as a
        // duplicate or as present.
        ++index.count[sprite];
        // The defaults are values the next check rejects, so a missing field is reported like a
        // bad rectangle.
        const int x = s.value("x", -1), y = s.value("y", -1), w = s.value("w", 0), h = s.value("h", 0);
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pw || y + h > ph)
          index.problems.push_back(sprite + ": rectangle outside " + page.string());
        if (s.contains("border")) {
          const auto b = s["border"].get<std::vector<int>>();
          // Entries 0 and 2 are opposite insets across the width, 1 and 3 across the height.
          // Together they may use up the whole side but not exceed it.
          if (b.size() != 4 || b[0] + b[2] > w || b[1] + b[3] > h)
            index.problems.push_back(sprite + ": border");
        }
      }
    } else if (e.path().extension() == ".png") {
      pictures.push_back(e.path());
    }
  }
  // Waits until the walk is over because directory order is unspecified: a page may be visited
  // before the atlas that claims it.
  for (const fs::path& p : pictures)
    if (std::find(pages.begin(), pages.end(), p) == pages.end()) ++index.count[p.stem().string()];
  return index;
}

// Turns each data line into a map from column name to text, with the first non-blank line as the
// header. A row shorter than the header simply lacks its last columns, and surplus fields are
// dropped.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& p) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream in(ReadText(p));
  std::string line;
  std::vector<std::string> header;
  // Splits at every comma, with no support for quoting. An empty field in the middle is kept, but
  // one after a trailing comma is lost: "a,b," gives two fields.
  auto split = [](const std::string& l) {
    std::vector<std::string> fields;
    std::stringstream ss(l);
    std::string f;
    while (std::getline(ss, f, ',')) fields.push_back(f);
    return fields;
  };
  while (std::getline(in, line)) {
    // Files with Windows line ends would otherwise carry the carriage return into the last
    // column's name and values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (header.empty()) {
      header = split(line);
      continue;
    }
    const auto fields = split(line);
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

std::string Lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Two(int n) {
  char b[16];
  // Pads to two digits: 7 becomes "07" and 13 stays "13".
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

const char* kSuits[] = {"diamonds", "hearts", "spades", "clubs"};

// Every sprite name the card and the theme picker build from one theme row.
std::vector<std::string> ThemeSpriteNames(const std::map<std::string, std::string>& t) {
  // at() throws if the column is absent, so a misspelt header stops the test and does not build
  // wrong names.
  const std::string front = t.at("pokerFront"), color = t.at("pokerColor"), number = t.at("pokerNumber");
  const bool portrait = t.at("portrait") == "1";
  std::vector<std::string> names = {t.at("pokerBack") + "_back", front + "_front", color + "_hearts",
                                    number + "_red_13"};
  // Only themes with portrait set to 1 need court pictures: this name plus ranks 11 to 13 for each
  // suit. That makes 51 names against 38 for a plain theme; number_red_13 is listed twice, which
  // does no harm as each name is looked up separately.
  if (portrait) names.push_back(color + "_hearts_13");
  for (const char* suit : kSuits) {
    names.push_back(color + "_" + suit);
    names.push_back(front + "_" + suit);
    if (portrait)
      for (int r = 11; r <= 13; ++r) names.push_back(front + "_" + suit + "_" + std::to_string(r));
  }
  for (int r = 1; r <= 13; ++r) {
    // Number sprites use two digits, unlike the court pictures above, whose ranks are written
    // without padding and start at 11.
    names.push_back(number + "_red_" + Two(r));
    names.push_back(number + "_black_" + Two(r));
  }
  return names;
}

class ArtAssets : public ::testing::Test {
 protected:
  // Scanning the asset tree is slow next to the checks, so it happens once for the whole suite;
  // the tests must leave these objects unchanged.
  static void SetUpTestSuite() {
    cards_ = new SpriteIndex(IndexSprites(kAssets / "Textures/UI"));
    ui_ = new SpriteIndex(IndexSprites(kAssets / "UINew/new-UI"));
    themes_ = ReadCsv(kAssets / "Levels/theme.csv");
  }
  static void TearDownTestSuite() {
    delete cards_;
    delete ui_;
  }
  static SpriteIndex* cards_;
  static SpriteIndex* ui_;
  static std::vector<std::map<std::string, std::string>> themes_;
};
SpriteIndex* ArtAssets::cards_ = nullptr;
SpriteIndex* ArtAssets::ui_ = nullptr;
std::vector<std::map<std::string, std::string>> ArtAssets::themes_;

TEST(SpriteIndexTest, CountsANameSharedByTwoAtlasesTwiceAndIgnoresAtlasPages) {
  const fs::path dir = fs::temp_directory_path() / "art_index_fixture";
  // Removes what an interrupted earlier run may have left, which would distort the counts.
  fs::remove_all(dir);
  fs::create_directories(dir / "a");
  // Pages with a real PNG signature and a 64 x 64 header.
  const unsigned char png[24] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,  0,  0,  64, 0, 0, 0, 64};
  // The 24 bytes are exactly what PngSize reads; there is no image data behind them.
  for (const char* page : {"a/one.png", "two.png", "loose.png"})
    std::ofstream(dir / page, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // indexed.
  std::ofstream(dir / "a/one.atlas.json")
      << R"({"image":"one.png","pixelsPerUnit":2,"sprites":[{"name":"dup","x":0,"y":0,"w":8,"h":8}]})";
  // Starting at 60 with a width of 8, this sprite reaches 68 on a page 64 wide. It is still
  // counted, which gives "dup" its second hit.
  std::ofstream(dir / "two.atlas.json")
      << R"({"image":"two.png","pixelsPerUnit":2,"sprites":[{"name":"dup","x":60,"y":0,"w":8,"h":8}]})";
  const SpriteIndex index = IndexSprites(dir);
  EXPECT_EQ(index.Count("dup"), 2);
  EXPECT_EQ(index.Count("loose"), 1);
  EXPECT_EQ(index.Count("one"), 0);
  ASSERT_EQ(index.problems.size(), 1u);  // the second "dup" pokes out of its 64-pixel page
  fs::remove_all(dir);
}

TEST_F(ArtAssets, ThemeTableHasSixThemesUnlockingFromZeroToAboutAHundredWins) {
  ASSERT_GE(themes_.size(), 6u);
  // Starting at -1 lets a first threshold of 0 pass the order check.
  int portraits = 0, previousDeal = -1;
  for (const auto& t : themes_) {
    // An ASSERT, because the at() calls further down would throw on a missing column.
    for (const char* column : {"id", "pokerFront", "pokerColor", "pokerBack", "background", "pokerNumber",
                               "thumbnail", "portrait", "deal"})
      ASSERT_EQ(t.count(column), 1u) << column;
    const int deal = std::stoi(t.at("deal"));
    EXPECT_GE(deal, previousDeal) << "themes unlock in table order";
    EXPECT_LE(deal, 120);
    previousDeal = deal;
    portraits += t.at("portrait") == "1";
  }
  EXPECT_EQ(themes_.front().at("id"), "1");
  EXPECT_LE(std::stoi(themes_.front().at("deal")), 0) << "theme 1 is unlocked from the start";
  EXPECT_GE(portraits, 2) << "court pictures drawn for at least two themes";
}

TEST_F(ArtAssets, EveryPatternBuiltThemeSpriteResolvesToExactlyOneSprite) {
  for (const auto& t : themes_)
    for (const std::string& name : ThemeSpriteNames(t))
      EXPECT_EQ(cards_->Count(name), 1) << "theme " << t.at("id") << ": " << name;
}

TEST_F(ArtAssets, EveryThemeHasItsBackgroundViewAndPreview) {
  for (const auto& t : themes_) {
    const std::string bg = t.at("background");
    // The picture's file name is the background name in lower case, while the JSON view keeps the
    // table's spelling. That matters on file systems that tell case apart.
    EXPECT_EQ(PngSize(kAssets / "Textures/Background" / (Lower(bg) + ".png")).first > 0, true) << bg;
    const auto view =
        nlohmann::json::parse(ReadText(kAssets / "Prefabs/Bg" / (bg + ".json")), nullptr, false);
    // Stops here on a missing or broken view, since value() throws on anything but an object.
    ASSERT_FALSE(view.is_discarded()) << bg;
    EXPECT_EQ(view.value("name", ""), bg);
  }
}

TEST_F(ArtAssets, NoSpriteNameAppearsTwiceAndEveryAtlasIsWellFormed) {
  // Layouts look bare sprite names up among everything under Textures, previews included.
  const SpriteIndex textures = IndexSprites(kAssets / "Textures");
  // The third index covers all of Textures, so it includes the card sprites again and also catches
  // clashes between them and the other folders. Names are compared with case, so BG01 and bg01 are
  // two names.
  for (const SpriteIndex* index : std::vector<const SpriteIndex*>{cards_, ui_, &textures}) {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(index->problems.empty()) << index->problems.front();
    for (const auto& [name, n] : index->count) EXPECT_EQ(n, 1) << name;
  }
}

TEST_F(ArtAssets, CardBackProbeFindsAtLeastEightBacksAndStylePreviewsExist) {
  int backs = 0;
  while (cards_->Count("Card-Back-BG-" + Two(backs + 1)) == 1) ++backs;
  // The probe counts up from 01 and stops at the first number that is missing or duplicated, so a
  // gap at 05 would leave 4 however many backs follow.
  EXPECT_GE(backs, 8);
  EXPECT_EQ(cards_->Count("Card-Style-01"), 1);
  EXPECT_EQ(cards_->Count("Card-Style-02"), 1);
}

TEST_F(ArtAssets, ShippedBackdropsIncludeTheDefaultAndHavePreviews) {
  int backdrops = 0;
  // Looks at this folder alone, not below it; each picture here needs a partner with the
  // lower-case name in Textures/Background.
  for (const auto& e : fs::directory_iterator(kAssets / "Textures/UI/BG")) {
    if (e.path().extension() != ".png") continue;
    ++backdrops;
    const std::string name = e.path().stem().string();
    EXPECT_GT(PngSize(kAssets / "Textures/Background" / (Lower(name) + ".png")).first, 0) << name;
  }
  EXPECT_GE(backdrops, 6);
  EXPECT_EQ(cards_->Count("BG01"), 1);
}

TEST_F(ArtAssets, InterfaceAtlasHasAMedalForEveryLevelAndTheScreensIcons) {
  // The medal column completes the sprite name, so a value of 3 asks for medal_lv3.
  for (const auto& row : ReadCsv(kAssets / "Levels/Exp.csv"))
    EXPECT_EQ(ui_->Count("medal_lv" + row.at("medal")), 1) << "level " << row.at("level");
  for (const char* name : {"btn_newgame",   "btn_menu",
                           "btn_hint",      "btn_hint_disabled",
                           "btn_undo",      "btn_undo_disabled",
                           "btn_wand",      "btn_wand_disabled",
                           "btn_daily",     "btn_goals",
                           "btn_theme",     "btn_options",
                           "btn_stats",     "btn_up",
                           "btn_down",      "bar_top",
                           "bar_bottom",    "panel_dialog",
                           "button_green",  "button_blue",
                           "toggle_on",     "toggle_off",
                           "crown",         "crown_platinum",
                           "crown_gray",    "star",
                           "star_gray",     "gift_box",
                           "wand",          "lock",
                           "tick",          "hint_frame",
                           "medal_month_1", "medal_month_2",
                           "medal_month_3"})
    EXPECT_EQ(ui_->Count(name), 1) << name;
}

TEST_F(ArtAssets, CardClipsAndArrivalEffectsExist) {
  for (const char* clip : {"AM_Card_Show", "AM_Card_Shake"}) {
    const auto json = nlohmann::json::parse(
        ReadText(kAssets / "Prefabs/Anim" / (std::string(clip) + ".json")), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << clip;
    EXPECT_EQ(json.value("name", ""), clip);
    EXPECT_FALSE(json["tracks"].empty());
  }
  for (const char* suit : kSuits) {
    const auto json = nlohmann::json::parse(
        ReadText(kAssets / "Prefabs/Anim" / ("OnSite_" + std::string(suit) + ".json")), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << suit;
    // Each component of each child has to name a sprite that the card index holds exactly once.
    for (const auto& child : json["children"])
      for (const auto& c : child["components"]) EXPECT_EQ(cards_->Count(c.value("sprite", "")), 1) << suit;
  }
}

// The zero defaults double as the failure result: a file that is no WAV fails the format check in
// the test.
struct WavInfo {
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0, dataBytes = 0;
  int peak = 0;
};

WavInfo ReadWav(const fs::path& p) {
  const std::string d = ReadText(p);
  WavInfo w;
  // 44 bytes is the size of the plainest WAV header, so anything shorter cannot hold sound.
  if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
  // WAV stores the low byte first: 0x44 followed by 0xAC gives 0xAC44, or 44100.
  auto u16 = [&](size_t o) { return static_cast<uint16_t>(uint8_t(d[o]) | uint8_t(d[o + 1]) << 8); };
  auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
  // Chunks start after the 12-byte RIFF header, each with a four-letter tag and a 32-bit size.
  // Walking them finds "fmt " and "data" even when other chunks stand between.
  for (size_t o = 12; o + 8 <= d.size(); o += 8 + u32(o + 4)) {
    if (d.compare(o, 4, "fmt ") == 0) {
      w.format = u16(o + 8);
      w.channels = u16(o + 10);
      w.rate = u32(o + 12);
      w.bits = u16(o + 22);
    } else if (d.compare(o, 4, "data") == 0) {
      // The declared size is cut to the bytes really present, so a truncated file is not read past
      // its end.
      w.dataBytes = std::min<uint32_t>(u32(o + 4), static_cast<uint32_t>(d.size() - o - 8));
      // Takes two bytes per sample and ignores an odd last byte. The sample is widened to int
      // before abs, so -32768 gives 32768 without overflow.
      for (uint32_t i = 0; i + 1 < w.dataBytes; i += 2)
        w.peak = std::max(w.peak, std::abs(static_cast<int16_t>(u16(o + 8 + i))));
    }
  }
  return w;
}

TEST(SoundAssets, EveryEffectIsShortAudibleMono16Bit44k) {
  for (const char* name :
       {"place_card-wav", "card_error-wav", "draw_card1-wav", "draw_card3-wav", "cardbacksite-wav",
        "new_deal-wav", "victory-wav", "main_menu_slide_in-wav", "main_menu_slide_out-wav", "undo"}) {
    const WavInfo w = ReadWav(kAssets / "Sound" / (std::string(name) + ".wav"));
    EXPECT_EQ(w.format, 1) << name;
    EXPECT_EQ(w.channels, 1) << name;
    EXPECT_EQ(w.bits, 16) << name;
    EXPECT_EQ(w.rate, 44100u) << name;
    // Two bytes per mono sample make 88200 bytes one second, so the limits below allow from about
    // 4410 to 264600 bytes. The result is meaningful only for the format checked just above.
    const double seconds = w.dataBytes / 2.0 / 44100.0;
    EXPECT_GT(seconds, 0.05) << name;
    EXPECT_LT(seconds, 3.0) << name;
    // Peaks are on the 16-bit scale, whose full level is 32768.
    EXPECT_GT(w.peak, 3000) << name << " is audible";
    EXPECT_LT(w.peak, 32000) << name << " leaves headroom";
  }
}

}  // namespace
