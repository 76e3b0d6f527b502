// Writes screenshots of a freshly dealt table in portrait and in landscape:
//   table_shots <output folder>
#include <cstdio>
#include <string>

#include "HeadlessTable.h"

namespace {

bool Shot(int width, int height, const std::string& file) {
  game::bench::HeadlessTable host(width, height, true);
  host.Frames(60 * 4);  // 1.2 s to the deal, then the deal animation
  return host.backend().GetRenderer().SaveScreenshot(file);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : ".";
  bool ok = Shot(720, 1280, out + "/table-portrait.png");
  ok = Shot(1280, 720, out + "/table-landscape.png") && ok;
  std::printf("%s %s/table-portrait.png and %s/table-landscape.png\n", ok ? "wrote" : "could not write",
              out.c_str(), out.c_str());
  return ok ? 0 : 1;
}
