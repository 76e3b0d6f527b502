// Writes screenshots of a freshly dealt table in portrait and in landscape, and of a
// button hint gliding:
//   table_shots <output folder> [theme id] [card-face style]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HeadlessTable.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"

namespace {

int themeId = 0;    // 0: the default theme
int faceStyle = 0;  // 0 large index, 1 classic

bool Shot(int width, int height, const std::string& file, const std::string& hintFile = {}) {
  game::bench::HeadlessTable host(width, height, true,
                                  [] { game::GameSetting::Instance()->style = faceStyle; });
  if (themeId > 0) {
    host.Frame();
    game::GameSetting::Instance()->themeId = themeId;
    Messenger::Broadcast("theme_changed");
  }
  host.Frames(60 * 4);  // 1.2 s to the deal, then the deal animation
  bool ok = host.backend().GetRenderer().SaveScreenshot(file);
  if (!hintFile.empty()) {
    // A button hint half-way through its glide.
    host.Table()->control().ShowHint();
    host.Frames(48);
    ok = host.backend().GetRenderer().SaveScreenshot(hintFile) && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : ".";
  if (argc > 2) themeId = std::atoi(argv[2]);
  if (argc > 3) faceStyle = std::atoi(argv[3]);
  bool ok = Shot(720, 1280, out + "/table-portrait.png", out + "/table-hint.png");
  ok = Shot(1280, 720, out + "/table-landscape.png") && ok;
  std::printf("%s table-portrait.png, table-landscape.png and table-hint.png in %s\n",
              ok ? "wrote" : "could not write", out.c_str());
  return ok ? 0 : 1;
}
