#!/usr/bin/env bash
# Builds the Debian package of the game: a release build of the program, laid out by the
# project's install rules and packed by CPack, its dependencies read from the shared
# libraries it links (dpkg-shlibdeps). The .deb lands in the build folder.
#   scripts/package.sh                      # build-package/solitaire_<version>_<arch>.deb
#   BUILD_DIR=/tmp/p scripts/package.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-package}"
"$root/scripts/setup-deps.sh"
# Debian keeps games in /usr/games; the program finds /usr/share/solitaire from there too.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLITAIRE_BUILD_TESTS=OFF \
  -DSOLITAIRE_BUILD_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games "$@"
cmake --build "$build" --target solitaire solitaire_man solitaire_changelog
(cd "$build" && cpack -G DEB)
ls "$build"/*.deb
