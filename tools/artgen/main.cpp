// artgen: regenerates the card, backdrop and interface art and the theme table, or renders
// contact sheets of what is in the assets folder.
//
//   artgen [--assets DIR]                      write every picture and atlas into DIR
//   artgen --contact-sheet OUT [--assets DIR]  render PNG contact sheets into OUT
//   artgen --icons-only [--assets DIR]          write only the application icons
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/artgen/AppIcons.h"
#include "tools/artgen/Atlas.h"
#include "tools/artgen/Backdrops.h"
#include "tools/artgen/CardArt.h"
#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/InterfaceArt.h"
#include "tools/artgen/Layouts.h"
#include "tools/artgen/Themes.h"

#ifndef SOLITAIRE_ASSETS_DIR
#define SOLITAIRE_ASSETS_DIR "assets"
#endif

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: artgen [--assets DIR] | artgen --contact-sheet OUT [--assets DIR] | artgen "
               "--icons-only [--assets DIR]\n");
  return 2;
}

bool Generate(const std::string& assets) {
  bool ok = artgen::WriteCardAtlases(assets);
  ok = artgen::WriteBackdrops(assets) && ok;
  ok = artgen::WriteInterfaceAtlas(assets) && ok;
  ok = artgen::WriteEffectAtlas(assets) && ok;
  ok = artgen::WriteArtLayouts(assets) && ok;
  ok = artgen::WriteAppIcons(assets + "/desktop/icons") && ok;
  ok = artgen::MakeDirs(assets + "/Levels") && artgen::WriteThemeTable(assets + "/Levels/theme.csv") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = SOLITAIRE_ASSETS_DIR, sheets;
  bool iconsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--assets") && hasValue)
      assets = argv[++i];
    else if (!std::strcmp(argv[i], "--contact-sheet") && hasValue)
      sheets = argv[++i];
    else if (!std::strcmp(argv[i], "--icons-only"))
      iconsOnly = true;
    else
      return Usage();
  }
  const bool ok = iconsOnly        ? artgen::WriteAppIcons(assets + "/desktop/icons")
                  : sheets.empty() ? Generate(assets)
                                   : artgen::WriteContactSheets(assets, sheets);
  if (!ok) std::fprintf(stderr, "artgen: failed\n");
  return ok ? 0 : 1;
}
