// Writes screenshots of a freshly dealt table in portrait and in landscape, and of a
// button hint gliding:
//   table_shots <output folder>
#include <cstdio>
#include <string>

#include "HeadlessTable.h"

namespace {

bool Shot(int width, int height, const std::string& file, const std::string& hintFile = {}) {
  game::bench::HeadlessTable host(width, height, true);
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
  bool ok = Shot(720, 1280, out + "/table-portrait.png", out + "/table-hint.png");
  ok = Shot(1280, 720, out + "/table-landscape.png") && ok;
  std::printf("%s table-portrait.png, table-landscape.png and table-hint.png in %s\n",
              ok ? "wrote" : "could not write", out.c_str());
  return ok ? 0 : 1;
}
